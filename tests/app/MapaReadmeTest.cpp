// The README's map of where things are leads to files that exist: each path
// it names in backticks, and each file it names after a folder on the same
// row, is in the source tree.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

TEST(MapaReadme, EveryFileAndFolderTheMapNamesExists)
{
    const QDir raiz(QStringLiteral(PANOL_SCHEMA_DIR "/.."));
    QFile readme(raiz.filePath(QStringLiteral("README.md")));
    ASSERT_TRUE(readme.open(QIODevice::ReadOnly | QIODevice::Text));
    const QString texto = QString::fromUtf8(readme.readAll());
    const qsizetype desde = texto.indexOf(QStringLiteral("## Where things are"));
    ASSERT_GE(desde, 0);
    const qsizetype hasta = texto.indexOf(QStringLiteral("\n## "), desde + 1);
    const QStringList filas = texto.mid(desde, hasta - desde).split(QLatin1Char('\n'));
    static const QRegularExpression nombre(QStringLiteral("`([^`]+)`"));
    static const QRegularExpression archivo(QStringLiteral("^[A-Za-z0-9_./-]+\\.(cpp|h|sql|md)$"));
    int vistos = 0;
    for (const QString &fila : filas) {
        if (!fila.startsWith(QLatin1Char('|')))
            continue;
        QString carpeta; // the last folder named on the row
        for (auto it = nombre.globalMatch(fila); it.hasNext();) {
            const QString n = it.next().captured(1);
            if (n.contains(QLatin1Char(' ')) || n.contains(QLatin1Char('*')) || n.contains(QStringLiteral("NN")))
                continue;
            if (n.endsWith(QLatin1Char('/'))) {
                carpeta = n;
                EXPECT_TRUE(QFileInfo(raiz.filePath(n)).isDir()) << n.toStdString() << " in: " << fila.toStdString();
                ++vistos;
            } else if (archivo.match(n).hasMatch()) {
                if (n.contains(QLatin1Char('/')))
                    carpeta = n.left(n.lastIndexOf(QLatin1Char('/')) + 1);
                const QString ruta = n.contains(QLatin1Char('/')) ? n : carpeta + n;
                EXPECT_TRUE(QFileInfo(raiz.filePath(ruta)).isFile()) << ruta.toStdString() << " in: " << fila.toStdString();
                ++vistos;
            }
        }
    }
    // The map was read, not skipped.
    EXPECT_GT(vistos, 0);
}

} // namespace

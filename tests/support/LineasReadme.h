#pragma once
// The parameter lines the README gives for starting the stock movement
// window on its own: its shell variable expanded into every "panol-stock"
// line, in the README's order, so a test starts the window as a person
// following the README does.
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

namespace testsupport {

// Each line's argument ("/?" included); empty when the README names none.
inline QStringList LineasPanolStock()
{
    QFile readme(QDir(QStringLiteral(PANOL_SCHEMA_DIR "/..")).filePath(QStringLiteral("README.md")));
    if (!readme.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    static const QRegularExpression variable(QStringLiteral("^\\s+L='([^']*)'\\s*$"));
    static const QRegularExpression orden(QStringLiteral("^\\s+build/bin/panol-stock\\s+(\"[^\"]*\"|\\S+)"));
    QString valor;
    QStringList lineas;
    for (const QString &fila : QString::fromUtf8(readme.readAll()).split(QLatin1Char('\n'))) {
        if (const auto m = variable.match(fila); m.hasMatch()) {
            valor = m.captured(1);
            continue;
        }
        const auto m = orden.match(fila);
        if (!m.hasMatch())
            continue;
        QString argumento = m.captured(1);
        if (argumento.startsWith(QLatin1Char('"')))
            argumento = argumento.mid(1, argumento.size() - 2);
        lineas << argumento.replace(QStringLiteral("${L}"), valor).replace(QStringLiteral("$L"), valor);
    }
    return lineas;
}

// The mode word a line carries ("" when its item is empty or missing).
inline QString ModoDeLinea(const QString &linea)
{
    static const QRegularExpression item(QStringLiteral("@ParametroAdicional\\s*=\\s*([^;]*);"),
                                         QRegularExpression::CaseInsensitiveOption);
    const auto m = item.match(linea);
    return m.hasMatch() ? m.captured(1).trimmed() : QString();
}

} // namespace testsupport

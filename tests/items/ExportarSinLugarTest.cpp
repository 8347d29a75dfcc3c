// The item list's export when its workbook cannot be written: the operator
// is told which file and why, nothing is opened, no part of it stays.
#include "ArticulosFixture.h"

#include "items/ModExportarExcel.h"
#include "support/TemporalesEnPrueba.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>

#include <cerrno>
#include <cstring>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace articulos_test {
namespace {

class ExportarSinLugar : public ArticulosTest {
protected:
    void SetUp() override
    {
        ArticulosTest::SetUp();
        ModExportarExcel::SetVisor([this](const QString &f, bool) { abiertos << f; });
        carpeta_ = home() + QStringLiteral("/temporal");
        ASSERT_TRUE(QDir().mkpath(carpeta_));
    }
    void TearDown() override
    {
        ModExportarExcel::SetVisor([](const QString &, bool) {});
        if (montado_)
            ::umount2(QFile::encodeName(carpeta_).constData(), MNT_DETACH);
        ArticulosTest::TearDown();
    }
    // The user's temporary folder on a small disk of its own, filled to the
    // last byte. Where this process may not mount one, the folder is left
    // without the right to write in it instead.
    QString SinLugar()
    {
        const QByteArray ruta = QFile::encodeName(carpeta_);
        montado_ = ::mount("tmpfs", ruta.constData(), "tmpfs", 0, "size=64k,mode=0700") == 0;
        const QString propia = carpeta_ + QStringLiteral("/panol-%1").arg(qulonglong(::getuid()));
        ::mkdir(QFile::encodeName(propia).constData(), 0700);
        if (!montado_) {
            ::chmod(QFile::encodeName(propia).constData(), 0500);
            return QStringLiteral("sin permiso para escribir en la carpeta");
        }
        QFile relleno(carpeta_ + QStringLiteral("/relleno"));
        if (relleno.open(QIODevice::WriteOnly)) {
            const QByteArray bloque(4096, 'x');
            while (relleno.write(bloque) == bloque.size() && relleno.flush()) {
            }
        }
        relleno.close();
        struct statvfs sv {};
        if (::statvfs(ruta.constData(), &sv) != 0 || sv.f_bavail != 0)
            ADD_FAILURE() << "the disk did not fill";
        return QStringLiteral("no queda lugar en el disco");
    }
    QStringList abiertos;
    QString carpeta_;
    bool montado_ = false;
};

TEST_F(ExportarSinLugar, AWorkbookTheTemporaryFolderCannotTakeIsToldWithWhyAndNothingOpens)
{
    frm->Campo("LISTA")->clear();
    Lista("", "", "", "");
    ASSERT_FALSE(Codigos().isEmpty());
    testsupport::TemporalesEnPrueba temporales(carpeta_);
    const QString porQue = SinLugar();
    const QString propia = carpeta_ + QStringLiteral("/panol-%1").arg(qulonglong(::getuid()));
    ops->answerMsg(ui::vbAbort);

    frm->CmdExpExcel->click();

    EXPECT_TRUE(abiertos.isEmpty()) << abiertos.join(QLatin1Char(' ')).toStdString();
    ASSERT_EQ(ops->boxes.size(), 1u);
    const QString &texto = ops->boxes[0].prompt;
    EXPECT_TRUE(texto.startsWith(QStringLiteral("Ha ocurrido el Siguiente Error (75) No se puede escribir el archivo ") +
                                 propia + QStringLiteral("/Exportacion-")))
        << texto.toStdString();
    EXPECT_TRUE(texto.endsWith(QStringLiteral(".xlsx: ") + porQue)) << texto.toStdString();
    // No cut-short workbook is left for someone to open later.
    EXPECT_TRUE(QDir(propia).entryList(QDir::Files).isEmpty()) << QDir(propia).entryList(QDir::Files).join(' ').toStdString();

    // With room again the same button exports and shows the workbook.
    if (montado_)
        QFile::remove(carpeta_ + QStringLiteral("/relleno"));
    else
        ::chmod(QFile::encodeName(propia).constData(), 0700);
    ops->clear();
    frm->CmdExpExcel->click();
    EXPECT_TRUE(ops->boxes.empty()) << ops->boxes.front().prompt.toStdString();
    ASSERT_EQ(abiertos.size(), 1);
    EXPECT_TRUE(abiertos[0].startsWith(propia));
    EXPECT_GT(QFileInfo(abiertos[0]).size(), 0);
}

} // namespace
} // namespace articulos_test

#pragma once
// Stations of a test: processes of the test program on one embedded
// database, meeting at files of a shared folder.
#include "support/EmbeddedDb.h"

#include "db/DB_Dll.h"
#include "shell/ModGlobal_Run.h"

#include <QElapsedTimer>
#include <QFile>
#include <QThread>

namespace testsupport {

// A station started as a process of the test program: the main database
// object connected, as an administrator, to the embedded database the test
// that started it shares through PANOL_DATOS.
inline void ConectaEstacion(const QString &usuario)
{
    DB_Dll &o = gBaseDatos();
    o.gServidor = QStringLiteral("EMBEBIDO");
    o.gDBName = QStringLiteral("PANOL");
    o.gUsuario = o.gUserPassWord = QStringLiteral("PANOL");
    o.gConnString = EmbeddedDb::ConnectionStringFor(o.gServidor, o.gDBName);
    o.gCnn().Open(o.gConnString);
    o.gOpenFlag = true;
    o.gEsAdmin = true;
    ModGlobal::gUsuarioSistema = usuario;
}

// Waits for a file to appear; false when `ms` passed first.
inline bool EsperaArchivo(const QString &archivo, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!QFile::exists(archivo)) {
        if (t.elapsed() > ms)
            return false;
        QThread::msleep(20);
    }
    return true;
}

// Written aside and renamed: whoever waits for the file reads it whole.
inline void MarcaArchivo(const QString &archivo, const QByteArray &contenido = QByteArray())
{
    const QString aparte = archivo + QStringLiteral(".parcial");
    QFile f(aparte);
    if (!f.open(QIODevice::WriteOnly))
        return;
    f.write(contenido);
    f.close();
    QFile::rename(aparte, archivo);
}

} // namespace testsupport

#include "MainDb.h"

#include "db/DB_Dll.h"

namespace testsupport {

void ConectaBaseDatos(EmbeddedDb &db)
{
    DB_Dll &o = gBaseDatos();
    o.gServidor = db.Server();
    o.gDBName = db.Database();
    o.gUsuario = db.Database();
    o.gUserPassWord = db.Database();
    o.gConnString = db.ConnectionString();
    db.Open(o.gCnn());
    o.gOpenFlag = true;
    o.gEsAdmin = true;
}

} // namespace testsupport

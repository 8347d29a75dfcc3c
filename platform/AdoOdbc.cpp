// ODBC engine (placeholder until the driver manager code lands).
#include "platform/AdoEngine.h"

namespace ado {
std::unique_ptr<Engine> MakeOdbcEngine()
{
    return nullptr;
}
} // namespace ado

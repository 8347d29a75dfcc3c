/*
 * Reads six level widths from the settings into shared globals and cuts a family code back to its
 * parent. FamiliaPadre needs CargaPosicionesFamilia run first, as the level ends are zero until
 * then.
 */
#include "shell/ast_Familia.h"

#include "vb/Vb.h"
#include "shell/ModGlobal_Cfg.h"

namespace ast {

namespace {
// A level's width: the setting's numeric value, rounded (missing gives 0).
qint16 AnchoNivel(int k)
{
    return vb::CInt(QVariant(vb::Val(ModGlobal::Cfg(QStringLiteral("FLIA_NIVEL") + QString::number(k)))));
}
} // namespace

void CargaNivelesFamilia()
{
    gLargoFamilia = 0;
    for (int k = 1; k <= 6; ++k) {
        gLargoNivelFamilia[size_t(k)] = AnchoNivel(k);
        gLargoFamilia = qint16(gLargoFamilia + gLargoNivelFamilia[size_t(k)]);
    }
}

void CargaPosicionesFamilia()
{
    gFinNivelFamilia[0] = 0;
    for (int k = 1; k <= 6; ++k)
        gFinNivelFamilia[size_t(k)] = qint16(gFinNivelFamilia[size_t(k - 1)] + AnchoNivel(k));
}

QString FamiliaPadre(const QVariant &Codigo)
{
    const QString codigo = Codigo.isNull() ? QString() : vb::CStr(Codigo);
    const int largo = int(codigo.size());
    // The lowest matching level wins: widths 2, 3, 0 give ends 2, 5, 5, so a 5-character code
    // stops at k = 2 and returns 2 characters.
    for (int k = 1; k <= 6; ++k) {
        if (largo == gFinNivelFamilia[size_t(k)])
            return k == 1 ? QString() : codigo.left(gFinNivelFamilia[size_t(k - 1)]);
    }
    return QString();
}

} // namespace ast

#include "stock/ModGlobal_Talles.h"

#include "vb/Vb.h"

namespace ModGlobal {

namespace {

// Cuts `parte` at the first separator (without regard to case): what
// follows goes to the last element of `siguiente`, which then grows by one.
void Corta(QString &parte, const QString &separador, QStringList &siguiente)
{
    const int p = separador.isEmpty() ? -1 : int(parte.indexOf(separador, 0, Qt::CaseInsensitive));
    if (p >= 0) {
        siguiente.last() = parte.mid(p + separador.size());
        parte = parte.left(p);
    }
    siguiente << QString();
}

} // namespace

void ExtraeTalles_colores_sexo(const QString &Seleccion, const QString &Separador, QStringList &Talles,
                               QStringList &Colores, QStringList &Sexos)
{
    Talles = QStringList{QString()};
    Colores = QStringList{QString()};
    Sexos = QStringList{QString()};
    QString t = vb::Trim(Seleccion);
    if (t.startsWith(QLatin1Char('|')))
        t.remove(0, 1);
    int p = t.indexOf(QLatin1Char('|'));
    if (p < 0)
        return;
    for (;;) {
        Talles.last() = vb::Trim(t.left(p));
        Talles << QString();
        t = t.mid(p + 1);
        if (vb::Trim(t).isEmpty())
            break;
        p = t.indexOf(QLatin1Char('|'));
        if (p < 0)
            p = int(t.size());
    }
    for (int i = 0; i < Talles.size() - 1; ++i)
        Corta(Talles[i], Separador, Colores);
    for (int i = 0; i < Colores.size() - 1; ++i)
        Corta(Colores[i], Separador, Sexos);
}

} // namespace ModGlobal

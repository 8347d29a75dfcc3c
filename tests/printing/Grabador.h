/*
 * Stands in for the report printer and keeps what it is told, so tests can check the calls without
 * producing paper or files. Setters are noted in llamadas and passed on to ClsReporte, so the
 * state they set can be read back; ImprimeReporte stores a snapshot of that state and prints
 * nothing. The lists grow until a test clears them.
 */
#pragma once
// A report printer that records what the dispatcher hands it, in order,
// instead of printing (the engine itself is tested on its own).
#include "briscanet2/BriscaNet2.h"

#include <QStringList>
#include <memory>
#include <vector>

namespace impresion_test {

struct Impresion {
    QString archivo;
    QStringList orden;
    QString seleccion;
    // An empty optional is a formula left out, which differs from one given as empty text.
    std::array<std::optional<QString>, 5> formulas;
    std::array<QString, 3> subs;
    int destino = 0;
    QString impresora, puerto;
};

class Grabador : public BriscaNet2::ClsReporte {
public:
    std::vector<Impresion> impresiones;
    QStringList llamadas;  // "AsignaFormulas", "DestinoLet 2", "ImprimeReporte x", "OpcionNumerica2 30", ...
    QStringList formulasAsignadas;

    void AsignaFormulas(const QStringList &f, bool agrega) override
    {
        // Replaces the previous list, so only the last assignment can be inspected.
        formulasAsignadas = f;
        llamadas << QStringLiteral("AsignaFormulas");
        ClsReporte::AsignaFormulas(f, agrega);
    }
    void DestinoLet(int d) override
    {
        llamadas << QStringLiteral("DestinoLet %1").arg(d);
        ClsReporte::DestinoLet(d);
    }
    void OpcionNumerica(int16_t v) override
    {
        llamadas << QStringLiteral("OpcionNumerica %1").arg(v);
        ClsReporte::OpcionNumerica(v);
    }
    void OpcionNumerica2(int16_t v) override
    {
        llamadas << QStringLiteral("OpcionNumerica2 %1").arg(v);
        ClsReporte::OpcionNumerica2(v);
    }
    void ImprimeReporte(const QString &r, const QStringList &orden, const QString &sel, const QString &,
                        const std::array<std::optional<QString>, 5> &f, const std::array<QString, 3> &s) override
    {
        llamadas << QStringLiteral("ImprimeReporte ") + r;
        // Destination, printer and port are read at this moment, so later changes do not alter the
        // record.
        impresiones.push_back({r, orden, sel, f, s, Destino(), ImpresoraNombre(), ImpresoraPuerto()});
    }

    // Installs a fresh recorder as gReportes.
    static Grabador &Instala()
    {
        auto g = std::make_shared<Grabador>();
        // The lambda shares ownership of g, so the returned reference stays valid while this
        // factory is installed.
        BriscaNet2::SetReporteFactory([g] { return g; });
        BriscaNet2::Release(QStringLiteral("gReportes"));
        return *g;
    }
};

} // namespace impresion_test

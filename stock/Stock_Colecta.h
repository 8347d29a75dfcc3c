#pragma once
// The lot/serial and position/lot dialogs as the voucher class drives them.
// The dialogs live in a library linked after this one, which installs its
// opener here; until one is installed the drivers settle a line headless, as
// the lot dialog does when it is not shown.
#include <QString>

#include <functional>

namespace colecta {

// A called-up voucher whose stored rows its save replaces: what they took
// is offered again, as the save gives it back before it posts the line.
// An empty number names no voucher (a new one).
struct ComprobantePropio {
    QString Tc, IdComprobante;
    int IdComplemento = 0;
};

// The members of the lot and serial dialog that the drivers set and read.
struct LotesySeries {
    double Cantidad = 0;
    // The quantity of the article's own unit that one unit of the line
    // holds: the dialog shows, proposes and holds each lot in the line's
    // unit, while the lots' stock is kept in the article's.
    double Factor = 1;
    bool EsSerie = false, EsLote = false, EsTalle = false, EsConsultaDeSerieLote = false, MostrarForm = true;
    QString Articulo, Deposito, SeriesAnteriores, LotesAnteriores, Series, Lotes, SeriesExistentes, LotesExistentes;
    // An exit line's storage position: only the lots held there are offered.
    bool SoloPosicion = false;
    QString Posicion;
    ComprobantePropio Propio;
    // The exit use's quantities in the article's unit: what the other lines
    // take of each pair of LotesExistentes, and, on acceptance, each entry
    // of Series (a lot's whole stock exactly).
    QString ExistentesUD, CantidadesUD;
    // Caption of lblArticulo, set after the dialog has loaded its data.
    QString Titulo;
    // The operator accepted what the dialog holds (a cancelled dialog hands
    // the previous lists back).
    bool Aceptado = true;
};

// The members of the position and lot dialog.
struct LoteyPosicion {
    double Cantidad1 = 0;
    bool EsConsultaDePosicionLote = false, EsPosicion = false, EsLote = false;
    QString IUNIDAD, Articulo, Deposito, PosicionesAnteriores, LotesAnteriores, Posiciones, Lotes;
    QString Titulo;
};

// An opener creates a fresh dialog, sets its members from m, runs CargaDatos,
// sets the caption, shows it modally (or, for the lot dialog with MostrarForm
// False, loads it and runs its accept action), copies the result members back
// into m and unloads the dialog. Errors reach the caller.
using AbreLotesySeries = std::function<void(LotesySeries &m)>;
using AbreLoteyPosicion = std::function<void(LoteyPosicion &m)>;

// An empty function puts the headless form back.
void setAbreLotesySeries(AbreLotesySeries abre);
void setAbreLoteyPosicion(AbreLoteyPosicion abre);

// The headless forms. Lots and serials: an incoming line keeps its previous
// entries; an outgoing one takes its lots from the stock of the warehouse in
// lot order ("lot" + CHR(255) pairs and their quantities) and, when the stock
// falls short, says so and leaves the members as they were. Positions: the
// previous entries are kept.
void LotesySeriesSinVentana(LotesySeries &m);
void LoteyPosicionSinVentana(LoteyPosicion &m);

// Runs the installed opener, or the headless form.
void Abre(LotesySeries &m);
void Abre(LoteyPosicion &m);

} // namespace colecta

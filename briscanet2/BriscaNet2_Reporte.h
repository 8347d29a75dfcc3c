#pragma once
// The report printer (ClsReporte): what the program hands to it and how it
// chooses where a report goes. The report engine itself (preview, printer,
// file, mail) is a subclass that overrides ImprimeReporte; this base keeps
// the settings every print reads, so start-up and the print dispatcher can
// set them before an engine exists.
#include <QString>
#include <QStringList>
#include <QVariant>
#include <array>
#include <cstdint>
#include <map>
#include <optional>

namespace BriscaNet2 {

class ClsReporte {
public:
    virtual ~ClsReporte() = default;

    // The program folder the report files are looked up in.
    virtual void ConfiguraInicio(const QString &carpetaPrograma);
    QString CarpetaPrograma() const { return carpeta_; }

    // Destination values (never assumed by callers, except 0 = none).
    virtual int DestinoImpresora() const { return 1; }
    virtual int DestinoPantalla() const { return 2; }
    virtual int DestinoArchivo() const { return 3; }
    virtual int DestinoCorreo() const { return 4; }
    // The destination of the next prints, and its setter.
    virtual int Destino() const { return destino_; }
    virtual void DestinoLet(int destino) { destino_ = destino; }

    // The printer of the next prints when the destination is the printer.
    virtual void ImpresoraNombre(const QString &nombre) { impresoraNombre_ = nombre; }
    virtual void ImpresoraControlador(const QString &controlador) { impresoraControlador_ = controlador; }
    virtual void ImpresoraPuerto(const QString &puerto) { impresoraPuerto_ = puerto; }
    QString ImpresoraNombre() const { return impresoraNombre_; }
    QString ImpresoraControlador() const { return impresoraControlador_; }
    QString ImpresoraPuerto() const { return impresoraPuerto_; }

    // A named property of the engine, kept for the next prints.
    virtual void AsignaPropiedad(const QString &nombre, const QVariant &valor);
    QVariant Propiedad(const QString &nombre) const;
    // The formulas ("NAME = 'value'") of the next prints; with `agrega`
    // True they are added to those already given.
    virtual void AsignaFormulas(const QStringList &formulas, bool agrega = false);
    QStringList Formulas() const { return formulas_; }

    // Options of the engine, kept as given.
    virtual void OpcionNumerica(int16_t valor) { opcionNumerica_ = valor; }
    virtual void OpcionNumerica2(int16_t valor) { opcionNumerica2_ = valor; }
    virtual void OpcionLogica1(bool valor) { opcionLogica_[0] = valor; }
    virtual void OpcionLogica2(bool valor) { opcionLogica_[1] = valor; }
    virtual void OpcionLogica3(bool valor) { opcionLogica_[2] = valor; }
    int16_t OpcionNumericaValor() const { return opcionNumerica_; }
    int16_t OpcionNumerica2Valor() const { return opcionNumerica2_; }
    bool OpcionLogicaValor(int n) const { return n >= 1 && n <= 3 && opcionLogica_[n - 1]; }

    // One print: the report file, the sort fields, the record selection,
    // the logon text, five formula texts (each "NAME = 'value'", or omitted)
    // and three sub-report texts. This base has no engine: it raises
    // run-time error 429 ("cannot create the component").
    virtual void ImprimeReporte(const QString &reporte, const QStringList &camposOrden, const QString &seleccion,
                                const QString &cadenaDSN,
                                const std::array<std::optional<QString>, 5> &formulas = {},
                                const std::array<QString, 3> &subReportes = {});

protected:
    QString carpeta_;
    int destino_ = 0;
    QString impresoraNombre_, impresoraControlador_, impresoraPuerto_;
    std::map<QString, QVariant> propiedades_;
    QStringList formulas_;
    int16_t opcionNumerica_ = 0, opcionNumerica2_ = 0;
    std::array<bool, 3> opcionLogica_{};
};

} // namespace BriscaNet2

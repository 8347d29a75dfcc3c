#pragma once
// The work of one ClsCmnCptes::AsignarDatosComprobante call: the source
// voucher's recordsets, the switches read once, and the three loading stages
// (tasks, article lines, notes). Internal to the stock library.
#include "ado/ado.h"
#include "vouchers/ClsCmnCptes.h"
#include "vouchers/LineasCpte.h"
#include "vb/Vb.h"
#include "vb/VbControls.h"
#include "vb/VbError.h"

#include <QString>
#include <QVariant>
#include <cstdint>
#include <functional>
#include <memory>

namespace conversion {

// Thrown when the operator leaves the load from the error box.
struct Abandonada {};

class ConversionCpte {
public:
    struct Argumentos {
        QString TC, SucNroLetra, IdComplemento;
        vb::MSFlexGrid *MSFlexGrid1 = nullptr, *MSFlexGrid2 = nullptr, *MSFlexGrid3 = nullptr;
        std::shared_ptr<ado::Recordset> *LrcsCpte = nullptr;
        bool Compras = false;
        QString Proveedor;
        int16_t IdRepartoRM = 0;
        bool ConvertirMoneda = false;
        QString WhrTareas, CpteDestino, LetraDestino;
        bool esModificacion = false;
        QString WhrInsumos;
    };

    ConversionCpte(ClsCmnCptes &cls, Argumentos args);
    // Runs the whole load; the changed arguments are left in args().
    void Ejecuta();
    const Argumentos &args() const { return a_; }

private:
    // One step under the load's error treatment: 4 repeats it, 5 goes on,
    // anything else leaves the load (Abandonada).
    void Paso(const vb::Step &paso);

    void AbreRecordset(ado::Recordset &rs, const QString &sql);
    void Recalcula();
    void AbreFuente();
    void Carga(ado::Recordset &rs, vb::MSFlexGrid *grilla, const std::function<void(vb::MSFlexGrid &)> &fila);
    QString Importe(const ado::Recordset &rs, const QString &campo);
    void Tareas();
    void Articulos();
    void Observaciones();

    // One source line into the article grid; the stages in their order.
    void LineaArticulo();
    bool Seleccion();             // false: the line was dropped
    void Cantidades();
    double Pendiente();
    double Aplicada();
    void Identidad();
    void Importes();
    void Atributos();
    void Costos();
    void PrecioUnitario(const QString &campoTotal);
    void PreciosFinalesYLotes();
    void Resto();
    bool Fusiona();               // true: the row went into an earlier one
    void Cierre(bool fusionada);

    // Field readers of the current source rows: the value (Null kept), the
    // text (Null as "", trimmed) and the text as stored.
    static QVariant V(const ado::Recordset &rs, const QString &campo);
    static QString T(const ado::Recordset &rs, const QString &campo);
    static QString Tc(const ado::Recordset &rs, const QString &campo);
    QVariant L(const QString &campo) const { return V(*insumos_, campo); }
    QString LT(const QString &campo) const { return T(*insumos_, campo); }
    QString HT(const QString &campo) const { return T(*cpte_, campo); }

    // Cells of the line's row, the article grid's last row.
    int Fila() const;
    QString Celda(int col) const;
    void Pon(int col, const QString &texto);
    void Blanco(int col);

    bool KilogramoPorBulto() const;
    // The line's article in the master, silently (articulo_ on its row).
    bool BuscaArticulo();

    ClsCmnCptes &cls_;
    Argumentos a_;

    // Switches read once.
    bool NoConvertirBLaKG = false, FacturaNPPreparadas = false, PreciosFinales = false,
         DescargaStockRemitos = false, EntregaParcialRemito = true;
    int16_t LineasPorHoja = 9999;
    QString PrefijoTabla, CondicionCpte;
    bool EsSistemaCompras = false, InvierteSigno = false;
    int16_t LineasCargadas = 0;
    bool PrimeraFila = true;

    std::shared_ptr<ado::Recordset> cpte_ = std::make_shared<ado::Recordset>();
    std::shared_ptr<ado::Recordset> insumos_ = std::make_shared<ado::Recordset>();
    ado::Recordset tareas_, observ_;

    // The current article line.
    bool PideDeposito = false;
    double A = 0, P = 0;
    QString articulosTomados;
    std::shared_ptr<ado::Recordset> articulo_;
    bool articuloEncontrado = false;
    QString descripAbrev, procedencia;
    int fusionRow_ = 0;  // the earlier row the last line was folded into
};

} // namespace conversion

#include "traceability/FrmCargaLotesySeries.h"
#include "traceability/EditorCelda.h"
#include "traceability/NumerosGrilla.h"

#include "briscanet2/BriscaNet2.h"
#include "db/DB_Dll.h"
#include "db/DB_Dll_Text.h"
#include "shell/ModGlobal_Cfg.h"
#include "stock/Stock_FilasGuardadas.h"
#include "shell/ModGlobal_Look.h"
#include "stock/Stock_Cifras.h"
#include "stock/Stock_Texto.h"
#include "stock/Stock_Unidades.h"
#include "vb/Vb.h"
#include "vb/VbControls.h"
#include "vb/VbError.h"
#include "vb/ui.h"
#include "vouchers/ClsCmnCptes.h"
#include "ado/ado.h"

#include <QAction>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolBar>

#include <algorithm>
#include <cmath>

namespace {

const QChar Par(0xFF); // CHR(255) between the lot and the serial of a pair
const QString Aviso = QStringLiteral("Aviso al Operador");
const QString AvisoAdmiracion = QStringLiteral("Aviso al Operador!!!");

using vb::Igual;

int IndiceSinCaso(const QStringList &lista, const QString &texto)
{
    for (int i = 0; i < lista.size(); ++i)
        if (Igual(lista[i], texto))
            return i;
    return -1;
}

// A list of pairs with every entry in the pair form the rows are keyed by:
// an entry without its mark (a lot alone, as a called-up line holds it)
// names that lot with no serial number.
QString ConPar(ClsCmnCptes &cpte, const QString &lista)
{
    if (lista.isEmpty() || !lista.contains(QLatin1Char('|')))
        return lista;
    QStringList entradas;
    cpte.DescomponeSerieLote(lista, entradas);
    if (!entradas.isEmpty())
        entradas.removeLast();  // the list's closing "|"
    for (QString &e : entradas)
        if (!e.contains(Par))
            e += Par;
    return QStringLiteral("|") + entradas.join(QLatin1Char('|')) + QStringLiteral("|");
}

} // namespace

FrmCargaLotesySeries::FrmCargaLotesySeries(QWidget *parent) : QDialog(parent)
{
    vb::Declare(this, QStringLiteral("FrmCargaLotesySeries"), QStringLiteral("Form"));
    setWindowTitle(QStringLiteral("Numeros de Serie"));
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    setFixedSize(vb::TwipsToPixelsX(6675), vb::TwipsToPixelsY(4005));

    Toolbar1 = vb::Declare(new QToolBar(this), QStringLiteral("Toolbar1"), QStringLiteral("Toolbar"));
    Toolbar1->setGeometry(0, 0, width(), vb::TwipsToPixelsY(420));
    BotonLlenar = Toolbar1->addAction(QStringLiteral("Llenar"));
    BotonLlenar->setToolTip(QStringLiteral("Llenar las demas celdas con el valor de las seleccionadas"));
    BotonBlanquear = Toolbar1->addAction(QStringLiteral("Blanquear"));
    BotonBlanquear->setToolTip(QStringLiteral("Blanquear las Celdas a partir de la celda seleccionada"));
    trazabilidad::BotonesComoComandos(Toolbar1);
    connect(BotonLlenar, &QAction::triggered, this, [this] { Toolbar1_ButtonClick(1); });
    connect(BotonBlanquear, &QAction::triggered, this, [this] { Toolbar1_ButtonClick(2); });

    lblArticulo = trazabilidad::EtiquetaArticulo(this, 480);

    MSFlexGrid1 = vb::Declare(new vb::MSFlexGrid(this), QStringLiteral("MSFlexGrid1"), QStringLiteral("MSFlexGrid"));
    MSFlexGrid1->setGeometry(0, vb::TwipsToPixelsY(720), vb::TwipsToPixelsX(6615), vb::TwipsToPixelsY(2895));
    MSFlexGrid1->SetCols(ColumnaLotes::ColumnasEntrada);
    MSFlexGrid1->SetRows(2);
    MSFlexGrid1->SetFixedRows(1);
    MSFlexGrid1->SetFixedCols(1);

    CmdAceptar = trazabilidad::Boton(this, QStringLiteral("CmdAceptar"), QStringLiteral("F2 &Aceptar"), 1080, 3720, 1695, 255);
    CmdCancelar = trazabilidad::Boton(this, QStringLiteral("CmdCancelar"), QStringLiteral("&Cancelar"), 3720, 3720, 1695, 255);

    TxtEdit = vb::Declare(new QLineEdit(this), QStringLiteral("TxtEdit"), QStringLiteral("TextBox"));
    TxtEdit->setFrame(false);
    TxtEdit->resize(vb::TwipsToPixelsX(855), vb::TwipsToPixelsY(285));
    TxtEdit->hide();

    connect(CmdAceptar, &QPushButton::clicked, this, &FrmCargaLotesySeries::CmdAceptar_Click);
    connect(CmdCancelar, &QPushButton::clicked, this, &FrmCargaLotesySeries::CmdCancelar_Click);
    connect(MSFlexGrid1, &vb::MSFlexGrid::KeyPress, this,
            [this](int tecla) { MsflexGridEdt(MSFlexGrid1, TxtEdit, tecla); });
    // The cell being left takes what the editor holds, unvalidated.
    connect(MSFlexGrid1, &vb::MSFlexGrid::LeaveCell, this, &FrmCargaLotesySeries::ConfirmaEditor);
    MSFlexGrid1->installEventFilter(this);
    TxtEdit->installEventFilter(this);

    BriscaNet2::Funciones().PreparaFormulario(this, false);
    ModGlobal::ConfiguraFormulario(this);
    asterisco_ = Igual(ModGlobal::Cfg(QStringLiteral("ART_FormatoSerieAsterisco")), QStringLiteral("SI"));
}

FrmCargaLotesySeries::~FrmCargaLotesySeries() = default;

ClsCmnCptes &FrmCargaLotesySeries::Cpte()
{
    if (!cpte_)
        cpte_ = std::make_unique<ClsCmnCptes>();
    return *cpte_;
}

QString FrmCargaLotesySeries::NumeroTexto(double valor) const { return trazabilidad::EscribeNumero(valor); }

// The program's one quantity reader: "2,5" and "2.5" alike.
double FrmCargaLotesySeries::Numero(const QString &texto) const { return stocktexto::CantidadOCero(texto); }

// ---------------------------------------------------------------- loading

void FrmCargaLotesySeries::CargaDatos()
{
    vb::ResumeNext({
        [this] { EsSerieYLote = EsSerie && EsLote; },
        [this] {
            if (EsTalle) {
                setWindowTitle(QStringLiteral("Talles, Colores, Sexo (Deposito: ") + Deposito + QStringLiteral(")"));
                if (EsSerieYLote) {
                    EsSerieYLote = false;
                    EsLote = false;
                }
            } else if (EsSerie && EsLote) {
                setWindowTitle(QStringLiteral("Números de Lote y Serie (Deposito: ") + Deposito + QStringLiteral(")"));
            } else if (EsSerie) {
                setWindowTitle(QStringLiteral("Números de Serie (Deposito: ") + Deposito + QStringLiteral(")"));
            } else if (EsLote) {
                setWindowTitle(QStringLiteral("Números de Lote (Deposito: ") + Deposito + QStringLiteral(")"));
            }
        },
        [this] { lblArticulo->setText(trazabilidad::ProperCase(ArticuloDescripcion)); },
        [this] { InicializaGrid(); },
        [this] {
            if (EsConsultaDeSerieLote) {
                Lotes = ConPar(Cpte(), Lotes);
                LotesExistentes = ConPar(Cpte(), LotesExistentes);
                VerificaAnteriores();
                VerificaExistenciasEnGrilla();
                return;
            }
            if (!EsSerie || EsLote)
                return;
            QString texto = SeriesAnteriores + LotesAnteriores;
            if (QString(texto).remove(QLatin1Char('|')).trimmed().isEmpty())
                return;
            texto = texto.trimmed();
            for (int i = 0; i < 2 && texto.startsWith(QLatin1Char('|')); ++i)
                texto.remove(0, 1);
            int fila = 1;
            while (!texto.trimmed().isEmpty() && fila < MSFlexGrid1->Rows()) {
                const int p = texto.indexOf(QLatin1Char('|'));
                if (p < 0)
                    break; // a last entry without its "|" is not shown
                MSFlexGrid1->SetTextMatrix(fila++, ColumnaLotes::Entrada, texto.left(p));
                texto = texto.mid(p + 1);
            }
        },
        [this] { AjustaAnchoColumnas(); },
    });
}

void FrmCargaLotesySeries::InicializaGrid()
{
    vb::MSFlexGrid &g = *MSFlexGrid1;
    if (!EsConsultaDeSerieLote) {
        g.SetCols(ColumnaLotes::ColumnasEntrada);
        g.SetFixedRows(1);
        g.SetFixedCols(1);
        // One row per unit; a quantity below 1 leaves none.
        g.SetRows(std::max(1, int(std::nearbyint(Cantidad + 1))));
        g.SetColWidth(0, 0);
        g.SetTextMatrix(0, ColumnaLotes::Entrada, EsSerie ? QStringLiteral("Número de Serie") : QString());
        if (g.Rows() > 1)
            g.SetRowCol(1, ColumnaLotes::Entrada);
        return;
    }
    g.Clear();
    g.SetFixedCols(0);
    g.SetRows(1);
    g.SetCols(ColumnaLotes::ColumnasSalida);
    g.SetFixedRows(1);
    g.SetFixedCols(ColumnaLotes::Serie + 1);  // lot and serial stay in view
    g.SetTextMatrix(0, ColumnaLotes::Lote, EsTalle ? QStringLiteral("TALLE-COLOR-SEXO") : QStringLiteral("LOTE"));
    g.SetTextMatrix(0, ColumnaLotes::Serie, QStringLiteral("SERIE"));
    g.SetTextMatrix(0, ColumnaLotes::Stock, QStringLiteral("CANT. STOCK"));
    g.SetTextMatrix(0, ColumnaLotes::Cantidad, QStringLiteral("CANT. "));
    g.SetColAlignment(ColumnaLotes::Lote, 3);
    g.SetColAlignment(ColumnaLotes::Serie, 3);
    if (!EsLote && !EsTalle)
        g.SetColWidth(ColumnaLotes::Lote, 0);
    if (!EsSerie)
        g.SetColWidth(ColumnaLotes::Serie, 0);
}

QString FrmCargaLotesySeries::ConsultaSaldos() const
{
    auto &fn = BriscaNet2::Funciones();
    const QString posicion = SoloPosicion ? QStringLiteral(" AND ISNULL(LTRIM(RTRIM(IdPosicion)), '') = '") +
                                                dbtext::DoblaComillas(Posicion.trimmed()) + QStringLiteral("'")
                                          : QString();
    const QString articulo = QStringLiteral("IdArticulo = '") + fn.FormatoSQL(Articulo, 25) +
                             QStringLiteral("' AND IDDEPOSITO = '") + Deposito + QStringLiteral("'") + posicion;
    if (IdComprobante.trimmed().isEmpty())
        return QStringLiteral("SELECT * FROM STK_SERIES_Y_LOTES WHERE CANTIDAD > 0 AND ") + articulo +
               QStringLiteral(" ORDER BY NROLOTE, NROSERIE ");
    // The stored balances, and the balances the voucher's own rows name
    // (a lot the voucher took whole has none left): what those rows took is
    // given back from their one reader (PropiasPorSaldo), each as it was put
    // on, so a lot two of its lines took is given back once for both. What
    // the other lines take now is deducted afterwards, from the window.
    return QStringLiteral("SELECT NroLote, NroSerie, IdPosicion, SUM(Cantidad) AS Cantidad FROM ("
                          "SELECT NroLote, NroSerie, IdPosicion, CANTIDAD AS Cantidad FROM STK_SERIES_Y_LOTES WHERE ") +
           articulo + QStringLiteral(" UNION ALL SELECT NroLote, NroSerie, IdPosicion, 0 AS Cantidad FROM V_MV_STOCK WHERE ") +
           CondicionPropias() +
           QStringLiteral(") Saldos GROUP BY NroLote, NroSerie, IdPosicion ORDER BY NroLote, NroSerie");
}

QString FrmCargaLotesySeries::CondicionPropias() const
{
    auto &fn = BriscaNet2::Funciones();
    const QString posicion = SoloPosicion ? QStringLiteral(" AND ISNULL(LTRIM(RTRIM(IdPosicion)), '') = '") +
                                                dbtext::DoblaComillas(Posicion.trimmed()) + QStringLiteral("'")
                                          : QString();
    return filasguardadas::Condicion(Tc, IdComprobante) + QStringLiteral(" AND IdComplemento = ") +
           QString::number(IdComplemento) + QStringLiteral(" AND IdArticulo = '") + fn.FormatoSQL(Articulo, 25) +
           QStringLiteral("' AND IDDEPOSITO = '") + Deposito + QStringLiteral("'") + posicion;
}

QMap<QString, double> FrmCargaLotesySeries::PropiasPorSaldo(bool conPosicion) const
{
    // What the called-up voucher's stored rows take of each balance, in the
    // article's unit, by the factor each was posted with.
    QMap<QString, double> tomado;
    if (IdComprobante.trimmed().isEmpty())
        return tomado;
    for (const filasguardadas::Fila &f : filasguardadas::Lee(gBaseDatos(), CondicionPropias()))
        tomado[ClaveSaldo(f.lote, f.serie, conPosicion ? f.posicion : QString())] -= f.enArticulo;
    return tomado;
}

QString FrmCargaLotesySeries::ClaveSaldo(const QString &lote, const QString &serie, const QString &posicion)
{
    return lote.trimmed().toUpper() + Par + serie.trimmed().toUpper() + Par + posicion.trimmed().toUpper();
}

void FrmCargaLotesySeries::LeePropio()
{
    propioBase_.clear();
    if (IdComprobante.trimmed().isEmpty())
        return;
    vb::MSFlexGrid &g = *MSFlexGrid1;
    QStringList claves;
    for (int r = 1; r < g.Rows(); ++r)
        claves << ClaveFila(r);
    const QMap<QString, double> tomado = PropiasPorSaldo(false);
    for (auto it = tomado.cbegin(); it != tomado.cend(); ++it) {
        const QStringList partes = it.key().split(Par);
        const int k = IndiceSinCaso(claves, partes.value(0) + Par + partes.value(1));
        if (k >= 0 && it.value() > 0)
            propioBase_[k + 1] += it.value();
    }
}

void FrmCargaLotesySeries::VerificaAnteriores()
{
    vb::MSFlexGrid &g = *MSFlexGrid1;
    auto &fn = BriscaNet2::Funciones();
    // A called-up voucher's own rows come back on their balances.
    const QMap<QString, double> propias = PropiasPorSaldo(true);
    ado::Recordset rs;
    gBaseDatos().AbrirRecordset(ConsultaSaldos(), rs, nullptr, 0, 1, -1, true);
    stockLeido_ = false;
    filaCierre_ = -1;
    stockBase_.clear();
    if (rs.State() != 0) {
        for (; !rs.EOF_(); rs.MoveNext()) {
            double stock = stocktexto::CantidadOCero(fn.ValorCampo(rs.Fields().Item(QStringLiteral("Cantidad"))));
            if (!IdComprobante.trimmed().isEmpty()) {
                stock += propias.value(ClaveSaldo(fn.ValorCampo(rs.Fields().Item(QStringLiteral("NroLote"))),
                                                  fn.ValorCampo(rs.Fields().Item(QStringLiteral("NroSerie"))),
                                                  fn.ValorCampo(rs.Fields().Item(QStringLiteral("IdPosicion")))));
                // The balance table drops a balance within 1e-9 of zero.
                if (stock <= 0.000000001)
                    continue;
            }
            stockLeido_ = true;
            const int fila = g.Rows();
            g.SetRows(fila + 1);
            // Every row names its balance whole, lot and serial, so the exit
            // is posted on that very balance (a serial of a lot article keeps
            // its lot), and shows its stock, which its quantity is held to.
            g.SetTextMatrix(fila, ColumnaLotes::Lote, fn.ValorCampo(rs.Fields().Item(QStringLiteral("NroLote"))).trimmed());
            g.SetTextMatrix(fila, ColumnaLotes::Serie, fn.ValorCampo(rs.Fields().Item(QStringLiteral("NroSerie"))).trimmed());
            // The balance is kept in the article's unit; the line may be in
            // another.
            stockBase_.insert(fila, stock);
            g.SetTextMatrix(fila, ColumnaLotes::Stock, NumeroTexto(vb::Currency::FromDouble(Factor > 0 ? stock / Factor : stock).toDouble()));
        }
    }
    gBaseDatos().CierraRecordset(rs);

    // Previous entries whose stock is gone come back as their own rows.
    QStringList anteriores;
    Cpte().DescomponeSerieLote(Lotes, anteriores);
    QStringList claves;
    for (int r = 1; r < g.Rows(); ++r)
        claves << ClaveFila(r);
    for (int i = 0; i + 1 < anteriores.size(); ++i) {
        const QString &entrada = anteriores[i];
        if (entrada == QString(Par) || IndiceSinCaso(claves, entrada) >= 0)
            continue;
        // Lot and serial go back to their own columns, so the pair keeps its
        // key (its quantity is restored below and written back unchanged).
        const int p = entrada.indexOf(Par);
        const int fila = g.Rows();
        g.SetRows(fila + 1);
        g.SetTextMatrix(fila, ColumnaLotes::Lote, p < 0 ? entrada : entrada.left(p));
        g.SetTextMatrix(fila, ColumnaLotes::Serie, p < 0 ? QString() : QString(entrada.mid(p + 1)).remove(Par));
        g.SetTextMatrix(fila, ColumnaLotes::Stock, QStringLiteral("0"));
        g.SetTextMatrix(fila, ColumnaLotes::Cantidad, QStringLiteral("0"));
    }

    LeePropio();
    // A called-up line whose balances all stand at or below zero still
    // shows what it took, so it can give it back.
    if (!stockLeido_ && propioBase_.isEmpty())
        return;
    if (stockLeido_) {
        filaCierre_ = g.Rows();
        g.SetRows(g.Rows() + 1);
    }
    if (!Lotes.isEmpty()) {
        for (int r = 1; r < g.Rows(); ++r) {
            const int pos = Cpte().Busca_Lotes_Series(Lotes, ClaveFila(r));
            if (pos > 0)
                g.SetTextMatrix(r, ColumnaLotes::Cantidad, NumeroTexto(Numero(Cpte().ExtraeSerieLote(Series, int16_t(pos)))));
        }
    } else {
        CompletaCantidades();
    }
}

void FrmCargaLotesySeries::CompletaCantidades()
{
    for (int r = 1; r < MSFlexGrid1->Rows(); ++r)
        MSFlexGrid1->SetTextMatrix(r, ColumnaLotes::Cantidad, NumeroTexto(Numero(MSFlexGrid1->TextMatrix(r, ColumnaLotes::Stock))));
}

void FrmCargaLotesySeries::VerificaExistenciasEnGrilla()
{
    vb::MSFlexGrid &g = *MSFlexGrid1;
    if (!LotesExistentes.isEmpty()) {
        QStringList pares, cantidades;
        Cpte().DescomponeSerieLote(LotesExistentes, pares);
        Cpte().DescomponeSerieLote(SeriesExistentes, cantidades);
        QStringList enBase;
        Cpte().DescomponeSerieLote(ExistentesUD, enBase);
        // Each pair the other lines hold is deducted from the row of that
        // same lot and serial; the closing row has no stock to deduct from.
        QStringList claves;
        for (int r = 1; r < g.Rows(); ++r)
            claves << (r == filaCierre_ ? QStringLiteral("|") : ClaveFila(r)); // "|" is in no entry
        for (int i = 0; i + 1 < pares.size(); ++i) {
            const int k = IndiceSinCaso(claves, pares[i]);
            if (k < 0)
                continue;
            const double tomado = i < cantidades.size() ? Numero(cantidades[i]) : 0;
            g.SetTextMatrix(k + 1, ColumnaLotes::Stock, NumeroTexto(Numero(g.TextMatrix(k + 1, ColumnaLotes::Stock)) - tomado));
            const double tomadoBase = i < enBase.size() && stocktexto::EsCantidad(enBase[i]) &&
                                              !enBase[i].trimmed().isEmpty()
                                          ? Numero(enBase[i])
                                          : tomado * Factor;
            if (propioBase_.contains(k + 1))
                propioBase_[k + 1] -= tomadoBase;
            if (stockBase_.contains(k + 1)) {
                stockBase_[k + 1] -= tomadoBase;
                // What is left shown from the exact figure, not as the
                // difference of two rounded ones (0,6667 - 0,3333 would show
                // a third of a box as 0,3334).
                g.SetTextMatrix(k + 1, ColumnaLotes::Stock,
                                NumeroTexto(vb::Currency::FromDouble(Factor > 0 ? stockBase_.value(k + 1) / Factor
                                                                                : stockBase_.value(k + 1))
                                                .toDouble()));
            }
        }
    }
    if (Lotes.isEmpty()) {
        for (int r = 1; r < g.Rows(); ++r)
            g.SetTextMatrix(r, ColumnaLotes::Cantidad, QStringLiteral("0"));
        DistribuyeCantidad();
    } else {
        CompletaAnteriores();
    }
}

// The line's previous entries stand, and where they no longer make its
// quantity (the quantity was typed again) the difference is proposed,
// reckoned in the article's unit: more is taken first from the rows the
// line already takes, then from the others in their order, each up to its
// stock; less is given back from the last rows up. Serial numbers stay the
// operator's, never added, dropped only when no longer held.
void FrmCargaLotesySeries::CompletaAnteriores()
{
    vb::MSFlexGrid &g = *MSFlexGrid1;
    const double factor = Factor > 0 ? Factor : 1;
    const auto cuatro = [](double v) { return vb::Currency::FromDouble(v).toDouble(); };
    int ajustable = -1;
    std::vector<double> base = FilasEnUnidadBase(ajustable);
    const auto deSerie = [&g](int r) { return !g.TextMatrix(r, ColumnaLotes::Serie).trimmed().isEmpty(); };
    // A row that takes more than its lot now holds (the stock moved on since
    // it was taken, and the save was refused) is brought to that stock, or
    // to what the stored voucher took of it, first: what it lacks is
    // proposed from the other lots. A serial number no longer held is not
    // kept taken.
    for (int r = 1; r < g.Rows(); ++r) {
        if (base[size_t(r)] <= 0)
            continue;
        if (!stockBase_.contains(r)) {
            if (deSerie(r) && r != filaCierre_ && Numero(g.TextMatrix(r, ColumnaLotes::Stock)) <= 0 && propioBase_.value(r) <= 0) {
                g.SetTextMatrix(r, ColumnaLotes::Cantidad, QStringLiteral("0"));
                base[size_t(r)] = 0;
            }
            continue;
        }
        const double puede = std::max({0.0, stockBase_.value(r), propioBase_.value(r)});
        if (base[size_t(r)] <= puede + 1e-9)
            continue;
        if (deSerie(r)) {
            if (puede <= 0) {
                g.SetTextMatrix(r, ColumnaLotes::Cantidad, QStringLiteral("0"));
                base[size_t(r)] = 0;
            }
            continue;
        }
        g.SetTextMatrix(r, ColumnaLotes::Cantidad, puede == stockBase_.value(r) ? NumeroTexto(Numero(g.TextMatrix(r, ColumnaLotes::Stock)))
                                                            : NumeroTexto(cuatro(puede / factor)));
        base[size_t(r)] = puede;
    }
    if (ValidaCantidadCantidadPedida())
        return;
    double resto = Cantidad * factor;
    for (double b : base)
        resto -= b;
    if (resto > 0) {
        std::vector<int> orden;
        for (int r = 1; r < g.Rows(); ++r)
            if (base[size_t(r)] > 0)
                orden.push_back(r);
        for (int r = 1; r < g.Rows(); ++r)
            if (base[size_t(r)] <= 0)
                orden.push_back(r);
        for (int r : orden) {
            if (cuatro(resto / factor) <= 0)
                break;
            if (deSerie(r) || !stockBase_.contains(r))
                continue;
            const double libre = stockBase_.value(r) - base[size_t(r)];
            if (libre <= 0)
                continue;
            const double stock = Numero(g.TextMatrix(r, ColumnaLotes::Stock));
            // Taken whole, as a new line's lots are, where the line takes
            // it to its last piece.
            if (LoTomaEntero(libre, resto)) {
                g.SetTextMatrix(r, ColumnaLotes::Cantidad, NumeroTexto(stock));
                resto -= PiezasDeLote(libre);
            } else {
                g.SetTextMatrix(r, ColumnaLotes::Cantidad, NumeroTexto(cuatro((base[size_t(r)] + resto) / factor)));
                resto = 0;
            }
        }
        return;
    }
    resto = -resto;
    for (int r = g.Rows() - 1; r >= 1 && cuatro(resto / factor) > 0; --r) {
        if (deSerie(r) || base[size_t(r)] <= 0)
            continue;
        const double q = Numero(g.TextMatrix(r, ColumnaLotes::Cantidad));
        if (resto >= base[size_t(r)] || cuatro(resto / factor) >= q) {
            g.SetTextMatrix(r, ColumnaLotes::Cantidad, QStringLiteral("0"));
            resto -= base[size_t(r)];
        } else {
            // Reckoned from the row's figure in the article's unit: a lot
            // taken whole and given back in part keeps no rounding of it.
            g.SetTextMatrix(r, ColumnaLotes::Cantidad, NumeroTexto(cuatro((base[size_t(r)] - resto) / factor)));
            resto = 0;
        }
    }
}

// The line's quantity spread over the lots in their order, reckoned in the
// article's unit: a lot the rest covers is taken whole, as its row shows its
// stock, and the last lot takes the rest to the ten-thousandth of the line's
// unit. Six lots of one egg and one of six make a package exactly, so the
// next lot is not touched for the ten-thousandths the rows' rounding shows.
FrmCargaLotesySeries::Propuesta FrmCargaLotesySeries::Reparte(const std::vector<bool> &salta) const
{
    const vb::MSFlexGrid &g = *MSFlexGrid1;
    Propuesta p;
    const double factor = Factor > 0 ? Factor : 1;
    const auto cuatro = [](double v) { return vb::Currency::FromDouble(v).toDouble(); };
    // The line's pieces where its figure names them, as the crumb rule
    // weighs each lot against them.
    double resto = stockcifras::EnArticulo(Cantidad, factor);
    double holgura = 0;  // the rounding and crumbs of the lots taken whole
    double tomadas = 0;  // the pieces of the lots taken whole
    bool migas = false;  // whether one of them held a crumb
    // What the lots taken whole leave of the line within their rows'
    // rounding is no piece: no further lot is proposed for it.
    const auto queda = [&] { return cuatro(resto / factor) > 0 && (holgura == 0 || stockcifras::Menor(holgura, resto)); };
    for (int r = 1; r < g.Rows() && queda(); ++r) {
        // Serial numbers are named by the operator, never proposed.
        if (!g.TextMatrix(r, ColumnaLotes::Serie).trimmed().isEmpty())
            continue;
        const double stock = Numero(g.TextMatrix(r, ColumnaLotes::Stock));
        const double stockBase = StockBaseDeFila(r);
        // A lot the other lines already took past its stock offers nothing.
        if (stock <= 0 || stockBase <= 0 || salta[size_t(r)]) {
            p.filas.emplace_back(r, QStringLiteral("0"));
            continue;
        }
        // A lot the line takes to its last piece is taken whole: two lots of
        // one piece for 0,2857 of a bundle of seven give 0,1429 each, not
        // 0,1428 of the second and a crumb left in it. The rest carries the
        // rounding and crumbs of the lots taken before it (three lots of
        // 1,0002, 1 and 1 for three pieces take the third whole, not 0,9998).
        if (LoTomaEntero(stockBase, resto, holgura + HolguraDeLote(stockBase))) {
            p.filas.emplace_back(r, NumeroTexto(stock));
            resto -= PiezasDeLote(stockBase);
            tomadas += PiezasDeLote(stockBase);
            migas = migas || PiezasDeLote(stockBase) != stockBase;
            holgura += HolguraDeLote(stockBase);
        } else {
            // After a crumb went with its lot, the line's whole pieces are
            // what its bundles make to a row's rounding.
            const double linea = std::round(Cantidad * factor);
            double toma = resto;
            if (migas && Stock::ConcuerdaConUnidadBase(Cantidad, linea, factor) && linea > tomadas)
                toma = linea - tomadas;
            // A lot the rest would leave at a crumb is passed over for a
            // later one that the rest leaves none in (lots of 0,9964, 0,0041
            // and 1 for one unit: the third gives 0,0036, not the second).
            if (stockcifras::DejaMiga(stockBase, toma) && OtroLoteSinMiga(r, toma)) {
                p.filas.emplace_back(r, QStringLiteral("0"));
                continue;
            }
            p.filas.emplace_back(r, NumeroTexto(cuatro(toma / factor)));
            resto = 0;
        }
    }
    p.completa = !queda();
    return p;
}

bool FrmCargaLotesySeries::DejaMigas(const Propuesta &p) const
{
    const double factor = Factor > 0 ? Factor : 1;
    for (const auto &[r, texto] : p.filas) {
        const double q = Numero(texto);
        const double stockBase = StockBaseDeFila(r);
        if (q > 0 && stockcifras::DejaMiga(stockBase, std::fabs(stockcifras::TomaDeLote(q, factor, stockBase))))
            return true;
    }
    return false;
}

// The proposal in the lots' order; where it leaves a lot at a crumb the line
// made, the first proposal passing over one lot, else two, that covers the
// line and leaves none (lots of 0,9964, 0,0041 and 5 for two units: the
// first and the third, not 0,9995 of the third and 4,0005 left in it). The
// later lots are passed over first, so the earlier ones go out first.
void FrmCargaLotesySeries::DistribuyeCantidad()
{
    const int filas = MSFlexGrid1->Rows();
    std::vector<bool> salta(size_t(std::max(filas, 1)), false);
    Propuesta elegida = Reparte(salta);
    const auto prueba = [&]() {
        Propuesta p = Reparte(salta);
        if (!p.completa || DejaMigas(p))
            return false;
        elegida = std::move(p);
        return true;
    };
    bool hallada = !DejaMigas(elegida);
    for (int a = filas - 1; a >= 1 && !hallada; --a) {
        salta[size_t(a)] = true;
        hallada = prueba();
        salta[size_t(a)] = false;
    }
    for (int a = filas - 1; a >= 1 && !hallada; --a) {
        salta[size_t(a)] = true;
        for (int b = a - 1; b >= 1 && !hallada; --b) {
            salta[size_t(b)] = true;
            hallada = prueba();
            salta[size_t(b)] = false;
        }
        salta[size_t(a)] = false;
    }
    for (const auto &[r, texto] : elegida.filas)
        MSFlexGrid1->SetTextMatrix(r, ColumnaLotes::Cantidad, texto);
}

double FrmCargaLotesySeries::StockBaseDeFila(int fila) const
{
    const double factor = Factor > 0 ? Factor : 1;
    return stockBase_.contains(fila) ? stockBase_.value(fila) : Numero(MSFlexGrid1->TextMatrix(fila, ColumnaLotes::Stock)) * factor;
}

bool FrmCargaLotesySeries::OtroLoteSinMiga(int fila, double toma) const
{
    const vb::MSFlexGrid &g = *MSFlexGrid1;
    for (int r = fila + 1; r < g.Rows(); ++r) {
        if (!g.TextMatrix(r, ColumnaLotes::Serie).trimmed().isEmpty())
            continue;
        const double stock = Numero(g.TextMatrix(r, ColumnaLotes::Stock));
        const double stockBase = StockBaseDeFila(r);
        if (stock > 0 && stockBase >= toma && !stockcifras::DejaMiga(stockBase, toma))
            return true;
    }
    return false;
}

void FrmCargaLotesySeries::AjustaAnchoColumnas() { trazabilidad::AjustaAnchoColumnas(this, MSFlexGrid1); }

// ---------------------------------------------------------------- accept

QString FrmCargaLotesySeries::ListaColumna(int col) const
{
    if (MSFlexGrid1->Rows() <= 1)
        return QString();
    QString lista = QStringLiteral("|");
    for (int r = 1; r < MSFlexGrid1->Rows(); ++r) {
        const QString v = MSFlexGrid1->TextMatrix(r, col).trimmed();
        lista += (v.isEmpty() ? QStringLiteral("-") : v) + QLatin1Char('|');
    }
    return lista;
}

QString FrmCargaLotesySeries::ClaveFila(int fila) const
{
    return MSFlexGrid1->TextMatrix(fila, ColumnaLotes::Lote).trimmed() + Par + MSFlexGrid1->TextMatrix(fila, ColumnaLotes::Serie).trimmed();
}

QString FrmCargaLotesySeries::ListaPares() const
{
    if (MSFlexGrid1->Rows() <= 1)
        return QString();
    QString lista = QStringLiteral("|");
    for (int r = 1; r < MSFlexGrid1->Rows(); ++r)
        lista += ClaveFila(r) + QLatin1Char('|');
    return lista;
}

void FrmCargaLotesySeries::SumaFilas(int MenosCual, double &Total)
{
    Total = 0;
    for (int r = 1; r < MSFlexGrid1->Rows(); ++r)
        if (r != MenosCual)
            Total += Numero(MSFlexGrid1->TextMatrix(r, ColumnaLotes::Cantidad));
}

bool FrmCargaLotesySeries::ValidaCantidadCantidadPedida()
{
    double total = 0;
    SumaFilas(-1, total);
    // Compared to the ten-thousandth, so 0.1 + 0.2 equals 0.3.
    if (vb::Currency::FromDouble(total) == vb::Currency::FromDouble(Cantidad))
        return true;
    // In the article's unit, lots taken whole giving their exact stock: six
    // lots of one egg show 0,0833 of a package each and make half of one;
    // and a lot taken to its last piece gives the crumb it held beyond the
    // line's quantity with it.
    const double factor = Factor > 0 ? Factor : 1;
    int enteras = 0;
    const double enBase = EnUnidadBase(&enteras);
    double holgura = 0;
    for (int r = 1; r < MSFlexGrid1->Rows(); ++r)
        if (Entera(r))
            holgura += HolguraDeLote(stockBase_.value(r));
    // The crumbs of lots taken whole go with them beyond the line: the
    // rows make its pieces.
    int ajustable = -1;
    const std::vector<double> base = FilasEnUnidadBase(ajustable);
    double piezas = 0;
    bool migas = false;
    for (int r = 1; r < MSFlexGrid1->Rows(); ++r) {
        const double p = Entera(r) ? PiezasDeLote(base[size_t(r)]) : base[size_t(r)];
        migas = migas || p != base[size_t(r)];
        piezas += p;
    }
    return Stock::ConcuerdaConUnidadBase(Cantidad, enBase, factor) ||
           (enteras > 0 && stockcifras::TomaEntero(enBase, stockcifras::EnArticulo(Cantidad, factor),
                                                   std::max(holgura, enteras * stockcifras::HolguraDeFila(factor)))) ||
           (migas && HacenSusPiezas(piezas));
}

void FrmCargaLotesySeries::CmdAceptar_Click()
{
    // A value still in the editor is validated and kept, not dropped.
    if (TxtEdit->isVisibleTo(this)) {
        CampoValida(TxtEdit);
        if (rechazo_)
            return;
        ConfirmaEditor();
    }
    // Every row passes the cell's checks, whatever way its value got there.
    if (!FilasValidas())
        return;
    // A row that takes its lot to its last piece takes it whole, and shows
    // so: the posting reads its whole stock from it.
    for (int r = 1; EsConsultaDeSerieLote && r < MSFlexGrid1->Rows(); ++r)
        if (Entera(r))
            MSFlexGrid1->SetTextMatrix(r, ColumnaLotes::Cantidad, MSFlexGrid1->TextMatrix(r, ColumnaLotes::Stock));
    if (!EsConsultaDeSerieLote) {
        CompletaTodoIgual();
        if (EsSerie && asterisco_) {
            for (int r = 1; r < MSFlexGrid1->Rows(); ++r) {
                const QString v = MSFlexGrid1->TextMatrix(r, ColumnaLotes::Entrada).trimmed();
                if (!v.isEmpty() && !v.contains(QLatin1Char('*'))) {
                    ui::MsgBox(QStringLiteral("Segun configuracion del sistema, debe informar NRODESERIE * CANTIDAD ") +
                                   QStringLiteral("\r\n") +
                                   QStringLiteral("Verifique la configuracion del sistema - Stock / Otros"),
                               ui::vbOKOnly);
                    return;
                }
            }
        }
        const QString lista = ListaColumna(ColumnaLotes::Entrada);
        if (!EsSerie && EsLote) {
            Lotes = lista;
            Series.clear();
        } else {
            Series = lista;
            Lotes.clear();
        }
        done(QDialog::Accepted);
        return;
    }

    if (!ValidaCantidadCantidadPedida()) {
        double total = 0;
        SumaFilas(-1, total);
        const QString pregunta = QStringLiteral("\r\n¿Desea Ajustar la Cantidad Solicitada en el Formulario?");
        QString texto;
        if (total > Cantidad) {
            texto = QStringLiteral("La suma de las cantidades Informadas, supera a la solicitada en el Formulario de "
                                   "Carga de Datos");
        } else if (!MostrarForm) {
            ui::MsgBox(QStringLiteral("El Stock es Menor a la cantidad solicitada "), ui::vbInformation, AvisoAdmiracion);
            return;
        } else {
            texto = QStringLiteral("La suma de las cantidades Informadas, Es Menor a la solicitada en el Formulario de "
                                   "Carga de Datos");
        }
        // "No" is the default: a hurried Enter never changes the quantity
        // the operator typed on the line.
        if (ui::MsgBox(texto + pregunta, ui::vbQuestion | ui::vbYesNo | ui::vbDefaultButton2, AvisoAdmiracion) !=
            ui::vbYes) {
            ui::MsgBox(QStringLiteral("Debe Ajustar la suma de las cantidades a :") + NumeroTexto(Cantidad),
                       ui::vbCritical, Aviso);
            return;
        }
        // What the rows take together, in the article's unit, is the figure
        // that holds: twelve lots of one egg taken whole make one package of
        // twelve, not the 0,9996 their rounded rows add up to.
        const double factor = Factor > 0 ? Factor : 1;
        const double enBase = EnUnidadBase();
        const double enLinea = Stock::EnUnidadDeLinea(enBase, factor);
        Cantidad = Stock::ConcuerdaConUnidadBase(enLinea, enBase, factor) ? enLinea : total;
    }
    // The line's quantity is what its rows take: the crumbs of lots taken
    // whole go with it.
    // A line in bundles whose rows make its quantity but for the crumbs
    // those lots hold keeps it, so a confirmed figure that agrees with it
    // stays (a line in the article's unit states its rows exactly).
    {
        const double factor = Factor > 0 ? Factor : 1;
        const double enBase = EnUnidadBase();
        double total = 0;
        SumaFilas(-1, total);
        int ajustable = -1;
        const std::vector<double> base = FilasEnUnidadBase(ajustable);
        double piezas = 0;
        bool migas = false;
        int filas = 0;
        for (int r = 1; r < MSFlexGrid1->Rows(); ++r) {
            const double p = Entera(r) ? PiezasDeLote(base[size_t(r)]) : base[size_t(r)];
            migas = migas || p != base[size_t(r)];
            piezas += p;
            filas += base[size_t(r)] != 0;
        }
        // While the rows still add up to it as the save checks a line (each
        // row to half its last decimal); past that only where a row takes
        // part of its lot, which the line's new figure would make give the
        // crumbs (0,0004 and 1,0002 of 7 show 0,0001 and 0,1429 for 4
        // units, 0,5714: the line kept, the last lot gives 3, not 3,0005).
        // The save holds such a line to its rows' pieces the same way.
        const bool suyas = factor > 1 && migas && HacenSusPiezas(piezas) &&
                           (stockcifras::Iguales(total, Cantidad, double(std::max(1, filas))) || ajustable > 0);
        if (vb::Currency::FromDouble(total) != vb::Currency::FromDouble(Cantidad) &&
            !Stock::ConcuerdaConUnidadBase(Cantidad, enBase, factor) && !suyas)
            Cantidad = Stock::EnUnidadDeLinea(enBase, factor);
    }
    Lotes = ListaPares();
    Series = ListaColumna(ColumnaLotes::Cantidad);
    CantidadesUD = ListaEnUnidadBase();
    done(QDialog::Accepted);
}

// The rows' quantities in the article's unit: a row that takes its lot
// whole (its quantity is the stock it shows) takes that stock exactly, any
// other its quantity by the factor to the ten-thousandth.
bool FrmCargaLotesySeries::LoTomaEntero(double stockBase, double resto, double holgura) const
{
    return resto >= stockBase || stockcifras::TomaEntero(stockBase, resto, std::max(holgura, HolguraDeLote(stockBase)));
}

double FrmCargaLotesySeries::HolguraDeLote(double stockBase) const
{
    return stockcifras::HolguraDeLote(stockBase, Factor);
}

bool FrmCargaLotesySeries::HacenSusPiezas(double piezas) const
{
    // The line's figure and the one row that takes part of its lot each
    // round half a row's last decimal.
    const double factor = Factor > 0 ? Factor : 1;
    return std::abs(piezas - Cantidad * factor) <= stockcifras::HolguraDeFila(factor) + stocktexto::kCero;
}

double FrmCargaLotesySeries::PiezasDeLote(double stockBase) const
{
    // That crumb goes with the lot beyond the line's quantity: the next lot
    // gives the line's whole pieces, not the crumb's want (three lots of
    // 1,0002, 0,0004 and 21 for 7 units leave 15 in the last, not 15,0006).
    return stockBase - stockcifras::Miga(stockBase);
}

bool FrmCargaLotesySeries::Entera(int fila) const
{
    const double q = Numero(MSFlexGrid1->TextMatrix(fila, ColumnaLotes::Cantidad));
    return q > 0 && stockcifras::TomaLoteEntero(q, Factor, stockBase_.value(fila));
}

std::vector<double> FrmCargaLotesySeries::FilasEnUnidadBase(int &ajustable, int *enteras) const
{
    const vb::MSFlexGrid &g = *MSFlexGrid1;
    const double factor = Factor > 0 ? Factor : 1;
    const auto cuatro = [](double v) { return vb::Currency::FromDouble(v); };
    std::vector<double> base(size_t(std::max(1, g.Rows())), 0.0);
    ajustable = -1;
    for (int r = 1; r < g.Rows(); ++r) {
        const double q = Numero(g.TextMatrix(r, ColumnaLotes::Cantidad));
        if (q == 0)
            continue;
        if (Entera(r)) {
            base[size_t(r)] = stockBase_.value(r);
            if (enteras)
                ++*enteras;
        } else if (propioBase_.value(r) > 0 && cuatro(q) == cuatro(propioBase_.value(r) / factor)) {
            // Just what the stored voucher took of it: that figure, exactly.
            base[size_t(r)] = propioBase_.value(r);
        } else {
            // The whole pieces its figure names, or its figure by the factor.
            base[size_t(r)] = stockcifras::TomaDeLote(q, factor);
            ajustable = r;
        }
    }
    return base;
}

double FrmCargaLotesySeries::EnUnidadBase(int *enteras) const
{
    int ajustable = -1;
    double total = 0;
    for (double b : FilasEnUnidadBase(ajustable, enteras))
        total += b;
    return total;
}

QString FrmCargaLotesySeries::ListaEnUnidadBase() const
{
    const vb::MSFlexGrid &g = *MSFlexGrid1;
    if (g.Rows() <= 1)
        return QString();
    const double factor = Factor > 0 ? Factor : 1;
    const auto cuatro = [](double v) { return vb::Currency::FromDouble(v); };
    int ajustable = -1;
    std::vector<double> base = FilasEnUnidadBase(ajustable);
    double enBase = 0, enLinea = 0;
    for (double b : base)
        enBase += b;
    for (int r = 1; r < g.Rows(); ++r)
        enLinea += Numero(g.TextMatrix(r, ColumnaLotes::Cantidad));
    // The line's quantity by the factor is what the rows take together: the
    // last row that takes part of its lot gives or takes the ten-thousandths
    // the others' rounding left, as long as it still agrees with its own
    // quantity and its lot holds it.
    if (ajustable > 0 &&
        (cuatro(enLinea) == cuatro(Cantidad) || Stock::ConcuerdaConUnidadBase(Cantidad, enBase, factor))) {
        const double q = Numero(g.TextMatrix(ajustable, ColumnaLotes::Cantidad));
        // A lot taken whole gives the line its pieces; its crumb goes with
        // it, not out of the last row (0,0004, 1 and 29 for a bundle of 7
        // leave 23 in the last lot, not 23,0004).
        // Where such a crumb went, the line's whole pieces are what its
        // bundles make to a row's rounding.
        double otras = 0;
        bool migas = false;
        for (int r = 1; r < g.Rows(); ++r)
            if (r != ajustable) {
                const double piezas = Entera(r) ? PiezasDeLote(base[size_t(r)]) : base[size_t(r)];
                migas = migas || piezas != base[size_t(r)];
                otras += piezas;
            }
        double linea = cuatro(Cantidad * factor).toDouble();
        if (migas && Stock::ConcuerdaConUnidadBase(Cantidad, std::round(linea), factor))
            linea = std::round(linea);
        const double propia = linea - otras;
        // A row whose figure names whole pieces gives them, never a crumb
        // beside them.
        if (propia > 0 && !stockcifras::Piezas(q, factor) && Stock::ConcuerdaConUnidadBase(q, propia, factor) &&
            (!stockBase_.contains(ajustable) || cuatro(propia) <= cuatro(stockBase_.value(ajustable))))
            base[size_t(ajustable)] = propia;
    }
    QString lista = QStringLiteral("|");
    for (int r = 1; r < g.Rows(); ++r)
        lista += NumeroTexto(cuatro(base[size_t(r)]).toDouble()) + QLatin1Char('|');
    return lista;
}

void FrmCargaLotesySeries::CmdCancelar_Click()
{
    TxtEdit->hide();
    done(QDialog::Rejected);
}

// ---------------------------------------------------------------- cell editor

void FrmCargaLotesySeries::CompletaTodoIgual()
{
    vb::MSFlexGrid &g = *MSFlexGrid1;
    if (g.Rows() < 2 || g.Cols() < 2)
        return;
    const QString primero = g.TextMatrix(1, ColumnaLotes::Entrada).trimmed();
    for (int r = 1; r < g.Rows(); ++r)
        if (g.TextMatrix(r, ColumnaLotes::Entrada).trimmed().isEmpty())
            g.SetTextMatrix(r, ColumnaLotes::Entrada, primero);
}

void FrmCargaLotesySeries::Text_Propiedades(QLineEdit *Texto, int col)
{
    const bool cantidad = EsConsultaDeSerieLote && (col == ColumnaLotes::Stock || col == ColumnaLotes::Cantidad);
    Texto->setProperty("DataField", cantidad ? QStringLiteral("Cantidad") : QString());
    Texto->setMaxLength(cantidad ? 32767 : 25);
    Texto->setProperty("Tag", QString());
}

void FrmCargaLotesySeries::MsflexGridEdt(vb::MSFlexGrid *grilla, QLineEdit *Edt, int KeyAscii)
{
    Text_Propiedades(Edt, grilla->Col());
    if (EsConsultaDeSerieLote && grilla->Col() == ColumnaLotes::Stock)
        return;
    filaEditor_ = grilla->Row();
    colEditor_ = grilla->Col();
    trazabilidad::AbreEditor(this, grilla, Edt, filaEditor_, colEditor_, KeyAscii);
}

bool FrmCargaLotesySeries::ConfirmaEditor()
{
    if (!TxtEdit->isVisibleTo(this) || filaEditor_ < 0)
        return true;
    // Hidden first, so the refusal's box cannot commit it a second time.
    TxtEdit->hide();
    // A quantity is checked however its cell is left (Enter, the mouse, the
    // accept); a refused one is shown and the cell keeps what it held.
    if (Igual(TxtEdit->property("DataField").toString().trimmed(), QStringLiteral("Cantidad")) &&
        EsConsultaDeSerieLote && filaEditor_ < MSFlexGrid1->Rows()) {
        const QString motivo = MotivoCantidad(filaEditor_, TxtEdit->text().trimmed());
        if (!motivo.isEmpty()) {
            Rechaza(motivo);
            return false;
        }
    }
    if (filaEditor_ < MSFlexGrid1->Rows() && colEditor_ < MSFlexGrid1->Cols())
        MSFlexGrid1->SetTextMatrix(filaEditor_, colEditor_, TxtEdit->text());
    return true;
}

void FrmCargaLotesySeries::TxtEdit_KeyDown(int KeyCode)
{
    if (!BriscaNet2::Controles().EsTeclaEnter(KeyCode))
        return;
    CampoValida(TxtEdit);
    if (rechazo_)
        return;
    EditKeyCode(MSFlexGrid1, TxtEdit, KeyCode, 0);
}

void FrmCargaLotesySeries::EditKeyCode(vb::MSFlexGrid *grilla, QLineEdit *Edt, int KeyCode, int)
{
    if (trazabilidad::MueveEditor(grilla, Edt, KeyCode, [this] { ConfirmaEditor(); }))
        return;
    // A column outside the grid is skipped, as the grid's error 30010 was.
    auto col = [grilla](int c) {
        if (c >= 0 && c < grilla->Cols())
            grilla->SetCol(c);
    };
    switch (KeyCode) {
    case 13: {
        ConfirmaEditor();
        grilla->setFocus();
        int avance = 0;
        if (grilla->objectName().trimmed().compare(QStringLiteral("msflexgrid1"), Qt::CaseInsensitive) == 0) {
            avance = 2;
            if (EsSerieYLote)
                avance = 3;
            if (EsSerie)
                avance = 2;
            // The exit use's quantity column, serials or not: Enter on it
            // goes down to the next serial.
            if (EsConsultaDeSerieLote)
                avance = ColumnaLotes::Cantidad;
            if (grilla->Cols() == ColumnaLotes::ColumnasEntrada)
                avance = ColumnaLotes::Entrada;
        }
        if (grilla->Col() == avance) {
            if (grilla->Row() < grilla->Rows() - 1)
                grilla->SetRow(grilla->Row() + 1);
            else
                col(ColumnaLotes::Entrada);
            if (EsSerieYLote)
                col(2);
            if (EsConsultaDeSerieLote)
                col(ColumnaLotes::Cantidad);
        } else {
            if (EsSerieYLote && grilla->Cols() != grilla->Col() + 1)
                col(grilla->Col() + 1);
            if (EsConsultaDeSerieLote)
                col(ColumnaLotes::Cantidad);
        }
        break;
    }
    default:
        break;
    }
}

void FrmCargaLotesySeries::Rechaza(const QString &texto)
{
    ui::MsgBox(texto, ui::vbCritical, Aviso);
    rechazo_ = true;
}

QString FrmCargaLotesySeries::MotivoCantidad(int fila, const QString &texto)
{
    if (!texto.isEmpty() && !stocktexto::EsCantidad(texto))
        return QStringLiteral("La cantidad debe ser un número");
    const double valor = Numero(texto);
    if (valor < 0)
        return QStringLiteral("La Cantidad no puede ser Menor a Cero");
    // A serial number is one piece: only its quantity must be whole. A lot
    // may hold and give a part of the line's unit.
    if (!MSFlexGrid1->TextMatrix(fila, ColumnaLotes::Serie).trimmed().isEmpty() && valor - std::nearbyint(valor) != 0)
        return QStringLiteral("No Puede Informase Cantidades que no Sean Enteras");
    if (!Deposito.isEmpty())
        IdDeposito = Deposito;
    else if (IdDeposito.trimmed().isEmpty())
        IdDeposito = QStringLiteral("Ignorar");
    // Every row of a balance, lot, serial or both, is held to its stock;
    // only the closing row, which names no balance, is not. Nothing taken
    // is never too much, also from a lot the other lines overdrew.
    const vb::Currency stock = vb::Currency::FromDouble(Numero(MSFlexGrid1->TextMatrix(fila, ColumnaLotes::Stock)));
    // A called-up voucher may always take what it took before, or less,
    // of a balance an older exit left below zero: that gives back and
    // leaves the balance no worse than it found it.
    const double factor = Factor > 0 ? Factor : 1;
    const vb::Currency propio = vb::Currency::FromDouble(propioBase_.value(fila) / factor);
    if (fila != filaCierre_ && valor > 0 && vb::Currency::FromDouble(valor) > stock &&
        vb::Currency::FromDouble(valor) > propio)
        return QStringLiteral("La Cantidad supera a la cantidad disponible en Stock");
    return QString();
}

bool FrmCargaLotesySeries::FilasValidas()
{
    if (!EsConsultaDeSerieLote)
        return true;
    for (int r = 1; r < MSFlexGrid1->Rows(); ++r) {
        const QString motivo = MotivoCantidad(r, MSFlexGrid1->TextMatrix(r, ColumnaLotes::Cantidad).trimmed());
        if (motivo.isEmpty())
            continue;
        // Among many rows the refusal says which lot or serial it means.
        const QString lote = MSFlexGrid1->TextMatrix(r, ColumnaLotes::Lote).trimmed(), serie = MSFlexGrid1->TextMatrix(r, ColumnaLotes::Serie).trimmed();
        Rechaza(motivo + (!serie.isEmpty() ? QStringLiteral(" (serie ") + serie + QStringLiteral(")")
                          : !lote.isEmpty() ? QStringLiteral(" (lote ") + lote + QStringLiteral(")")
                                            : QString()));
        MSFlexGrid1->SetRowCol(r, ColumnaLotes::Cantidad);
        return false;
    }
    return true;
}

void FrmCargaLotesySeries::CampoValida(QLineEdit *Texto)
{
    rechazo_ = false;
    const QString texto = Texto->text().trimmed();
    const QString campo = Texto->property("DataField").toString().trimmed();
    vb::MSFlexGrid &g = *MSFlexGrid1;
    if (Igual(campo, QStringLiteral("Cantidad"))) {
        if (!EsConsultaDeSerieLote)
            return;
        const QString motivo = MotivoCantidad(filaEditor_ >= 0 ? filaEditor_ : g.Row(), texto);
        if (!motivo.isEmpty())
            Rechaza(motivo);
        return;
    }
    if (g.Row() == 1 && g.Cols() > 1) {
        g.SetTextMatrix(1, g.Col(), texto);
        CompletaTodoIgual();
    }
}

void FrmCargaLotesySeries::Toolbar1_ButtonClick(int indice)
{
    vb::MSFlexGrid &g = *MSFlexGrid1;
    // In the exit use only the quantity is the operator's: a lot, serial or
    // stock copied down would name another balance or hide a row's stock.
    if (EsConsultaDeSerieLote && g.Col() != ColumnaLotes::Cantidad)
        return;
    const QString valor = indice == 1 ? g.Text().trimmed() : QString();
    for (int r = g.Row() + 1; r < g.Rows(); ++r)
        g.SetTextMatrix(r, g.Col(), valor);
}

// ---------------------------------------------------------------- keys

bool FrmCargaLotesySeries::eventFilter(QObject *obj, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(event);
        if (k->key() == Qt::Key_F2) {
            CmdAceptar_Click();
            return true;
        }
        if (k->key() == Qt::Key_Escape) {
            CmdCancelar_Click();
            return true;
        }
        if (obj == TxtEdit) {
            if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
                TxtEdit_KeyDown(13);
                return true;
            }
            if (!k->text().isEmpty()) {
                int tecla = k->text().at(0).unicode();
                BriscaNet2::Controles().FiltraTecla(TxtEdit, tecla);
                if (tecla == 0)
                    return true;
            }
        }
    } else if (event->type() == QEvent::FocusIn && obj == MSFlexGrid1) {
        ConfirmaEditor();
    }
    return QDialog::eventFilter(obj, event);
}

void FrmCargaLotesySeries::showEvent(QShowEvent *event)
{
    // Keys typed as the dialog opens are queued before the window system
    // activates it, and reach whatever holds the dialog's focus by then: the
    // bare dialog drops them. The grid holds it from the start, on a cell
    // that takes typing (the exit use's loader leaves it on the header).
    if (!TxtEdit->isVisibleTo(this)) {
        vb::MSFlexGrid &g = *MSFlexGrid1;
        if (EsConsultaDeSerieLote && g.Cols() > ColumnaLotes::Cantidad && g.Rows() > 1 && (g.Row() < 1 || g.Col() != ColumnaLotes::Cantidad))
            g.SetRowCol(std::max(g.Row(), 1), ColumnaLotes::Cantidad);
        g.setFocus(Qt::ActiveWindowFocusReason);
    }
    QDialog::showEvent(event);
}

void FrmCargaLotesySeries::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F2) {
        CmdAceptar_Click();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        CmdCancelar_Click();
        return;
    }
    QDialog::keyPressEvent(event);
}

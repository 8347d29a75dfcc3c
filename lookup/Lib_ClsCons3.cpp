// The search side of the lookup engine: building the statement, showing the
// list or tree window and handing back the results, and the option lists.
#include "db/Lib_ClsCons3.h"

#include "ado/ado.h"
#include "briscanet2/BriscaNet2.h"
#include "briscanet2/BriscaNet2_Funciones.h"
#include "db/DB_Dll.h"
#include "lookup/Lib_FrmCons3.h"
#include "lookup/Lib_FrmCons3Tree.h"
#include "lookup/ModGlobal_Consultas.h"
#include "shell/ModGlobal_Cfg.h"
#include "shell/ModGlobal_Files.h"
#include "vb/Vb.h"
#include "vb/VbError.h"
#include "vb/Win1252.h"
#include "vb/ui.h"

namespace {

const Qt::CaseSensitivity CI = Qt::CaseInsensitive;


// A colour level of the configuration: its text, or the number 0 when empty.
QVariant Nivel(const QString &clave)
{
    const QString v = vb::Trim(ModGlobal::Cfg(clave));
    return v.isEmpty() ? QVariant(0) : QVariant(v);
}

} // namespace

void Lib_ClsCons3::LeeConfiguracion()
{
    // Read once, on the engine's first lookup (the engine is created before
    // the configuration can be read).
    if (configLeida_)
        return;
    configLeida_ = true;
    vb::ResumeNext({
        [&] { MuestraStock = ModGlobal::Cfg(QStringLiteral("MostrarStockenConsultas")); },
        [&] { StkNivel1 = Nivel(QStringLiteral("Stk_Nivel1")); },
        [&] { StkNivel2 = Nivel(QStringLiteral("Stk_Nivel2")); },
        [&] { StkNivel3 = Nivel(QStringLiteral("Stk_Nivel3")); },
        [&] { StkNivel4 = Nivel(QStringLiteral("Stk_Nivel4")); },
        [&] { CfgUsaConsultaLIKE = vb::IgualSinBlancos(ModGlobal::Cfg(QStringLiteral("UsaConsultaLike")), QStringLiteral("SI")); },
    });
}

QString Lib_ClsCons3::PorNombreDeTabla(const QString &Sql, QString &CampoBusqueda, const QString &Where,
                                      const QString &SentenciaOpcional, long n)
{
    if (!SentenciaOpcional.isEmpty())
        return SentenciaOpcional;
    struct Fija {
        const char *tabla, *columnas, *busqueda;
    };
    static const Fija kFijas[] = {
        {"V_TA_Unidad", "Descripcion,IdUnidad,", "IdUnidad"},
        {"V_TA_DEPOSITO", "Descripcion,Unidad,IdDeposito,", "IdDeposito"},
        {"V_TA_STATUS", "Descripcion,Tipo,CodigoEstado,", "CodigoEstado"},
    };
    QString L;
    bool fija = false;
    for (const auto &f : kFijas) {
        if (vb::IgualSinBlancos(Sql, QString::fromLatin1(f.tabla))) {
            L = QString::fromLatin1(f.columnas);
            CampoBusqueda = QString::fromLatin1(f.busqueda);
            fija = true;
        }
    }
    if (!fija) {
        // The table's own fields, each put in front of the list.
        ado::Recordset rs;
        vb::ResumeNext({
            [&] {
                gBaseDatos().AbrirRecordset(QStringLiteral("select top 1 * from ") + Sql, rs, nullptr,
                                            ado::adOpenForwardOnly, ado::adLockReadOnly, -1, true);
            },
            [&] {
                if (rs.State() != ado::adStateOpen)
                    return;
                const bool conId = vb::IgualSinBlancos(Sql, QStringLiteral("v_mv_mutuales")) || vb::IgualSinBlancos(Sql, QStringLiteral("V_MV_TROPA_STOCK"));
                for (const ado::Field &campo : rs.Fields().list()) {
                    const QString N = campo.Name;
                    if (vb::IgualSinBlancos(N, QStringLiteral("ID")) || vb::IgualSinBlancos(N, QStringLiteral("FECHAHORA_MODIFICACION")) ||
                        vb::IgualSinBlancos(N, QStringLiteral("FECHAHORA_GRABACION"))) {
                        if (conId) {
                            L = N + QLatin1Char(',') + L;
                            CampoBusqueda = N;
                        }
                    } else if (vb::IgualSinBlancos(N, QStringLiteral("DESCRIPCION")) || vb::IgualSinBlancos(N, QStringLiteral("NOMBRE")) ||
                               vb::IgualSinBlancos(N, QStringLiteral("DETALLE"))) {
                        L = N + QLatin1Char(',') + L;
                        CampoBusqueda = N;
                    } else {
                        const bool vacia = vb::Trim(L).isEmpty();
                        L = N + QLatin1Char(',') + L;
                        if (vacia)
                            CampoBusqueda = N;
                    }
                }
            },
            [&] { gBaseDatos().CierraRecordset(rs); },
        });
    }
    if (vb::Trim(L).isEmpty())
        L = QStringLiteral(" * ");
    else
        L.chop(1);
    const QString F = QLatin1Char(' ') + Where;
    return QStringLiteral("SELECT TOP ") + QString::number(n) + QLatin1Char(' ') + L + QStringLiteral(" FROM ") + Sql +
           (vb::Trim(F).isEmpty() ? QString() : QStringLiteral(" WHERE ")) + F + QStringLiteral(" ORDER BY ") +
           CampoBusqueda;
}

// Builds the statement into Sql; false when the lookup ends here with the
// message of a definition that cannot be searched.
bool Lib_ClsCons3::ArmaSentencia(QString &Sql, QString &CampoBusqueda, QString &Where, QString &SentenciaOpcional)
{
    auto &f = BriscaNet2::Funciones();
    // 1. The condition, parenthesised once.
    const QString w = vb::Trim(Where);
    if (w.size() > 1 && w.at(0) != QLatin1Char('('))
        Where = QStringLiteral(" (") + Where + QStringLiteral(") ");
    // 2. The row limit.
    long n = 1000;
    vb::TrySilently([&] {
        const double v = vb::Val(vb::Trim(ModGlobal::Cfg(QStringLiteral("TopConsArt"))));
        n = v == 0 ? 1000 : long(vb::Round(v));
    });
    // 3. The building path.
    if (Sql.contains(QStringLiteral("SELECT"), CI)) {
        if (Sql.contains(QStringLiteral("V_MA_ARTICULOS"), CI))
            Sql = f.ReemplazaPalabra(Sql, QStringLiteral("V_MA_ARTICULOS"), QStringLiteral("VT_MA_ARTICULOS"));
        if (!vb::Trim(Where).isEmpty()) {
            if (!Where.contains(QStringLiteral("WHERE"), CI))
                Where = QStringLiteral(" WHERE ") + Where;
            Sql += Where;
        }
        return true;
    }
    std::optional<RegistroConsulta> registro;
    if (gUsarMascarasConsultas)
        registro = ModGlobal::BuscaDefinicion(gRutaMascaraConsultas, Sql);
    if (!registro) {
        // No definitions file, or no record for the name: the table's own columns.
        Sql = PorNombreDeTabla(Sql, CampoBusqueda, Where, SentenciaOpcional, n);
        return true;
    }
    QString V = RegistroConsulta::Limpio(registro->Tabla);
    QString C = vb::Trim(f.Reemplaza(registro->Campos, QStringLiteral("|"), QStringLiteral(",")));
    if (C.startsWith(QLatin1Char(',')))
        C = C.mid(1);
    if (C.endsWith(QLatin1Char(',')))
        C.chop(1);
    if (C.isEmpty())
        C = QStringLiteral("*");
    if (CampoBusqueda.isEmpty()) {
        if (!C.contains(QLatin1Char(','))) {
            ui::MsgBox(QStringLiteral("Debe configurar la consulta para esta tabla"), ui::vbInformation,
                       QStringLiteral("Aviso al operador"));
            return false;
        }
        CampoBusqueda = C.left(C.indexOf(QLatin1Char(',')));
    }
    QString F = RegistroConsulta::Limpio(registro->Condicion);
    if (F.isEmpty() && !vb::Trim(Where).isEmpty())
        F = Where;
    QString defecto;
    if (vb::IgualSinBlancos(V, QStringLiteral("VT_PROVEEDORES")) || vb::IgualSinBlancos(V, QStringLiteral("VT_CLIENTES"))) {
        defecto = QStringLiteral("Dada_De_Baja = 0");
    } else if (vb::IgualSinBlancos(V, QStringLiteral("V_MA_ARTICULOS"))) {
        V = QStringLiteral("VT_MA_ARTICULOS");
        defecto = QStringLiteral("SUSPENDIDO = 0");
    }
    if (vb::Trim(F).isEmpty())
        F = defecto;
    const QString filtro = (vb::Trim(F).isEmpty() ? QString() : QStringLiteral(" WHERE ")) + F;
    if (CampoBusqueda.isEmpty())
        Sql = QStringLiteral("SELECT TOP ") + QString::number(n) + QLatin1Char(' ') + C + QStringLiteral(" FROM ") + V +
              QStringLiteral(" with(nolock) ") + filtro;
    else
        Sql = QStringLiteral("SELECT TOP ") + QString::number(n) + QLatin1Char(' ') + C + QStringLiteral(" FROM ") + V +
              QStringLiteral("  with(nolock) ") + filtro + QStringLiteral(" ORDER BY ") + CampoBusqueda;
    return true;
}

void Lib_ClsCons3::ConsultaSearch(QString Sql, Coleccion &CmpsDevueltosArg, QString &Clave, QString &CampoBusqueda,
                                  QString &Where, QString &SentenciaOpcional, bool &TreeView, QString &ValoresDefault)
{
    LeeConfiguracion();
    if (!ArmaSentencia(Sql, CampoBusqueda, Where, SentenciaOpcional))
        return;
    sentencia_ = Sql;
    if (gConnString.isEmpty())
        gConnString = gBaseDatos().gConnString;
    std::unique_ptr<Lib_FrmCons3> lista;
    std::unique_ptr<Lib_FrmCons3Tree> arbol;
    // Over the window that asks, a dialog included (a unit looked up from
    // the equivalence or lot dialog): never a window of its own that the
    // window manager may stack behind the dialog waiting for it.
    QWidget *sobre = ui::ParentWindow();
    if (TreeView) {
        arbol = std::make_unique<Lib_FrmCons3Tree>(sobre);
        arbol->Sql = Sql;
        arbol->CampoDevuelto = CampoDevuelto;
        arbol->CheckBoxes = Checks;
        Valores = nullptr;
        vb::TrySilently([&] { arbol->Form_Load(); });
        ui::ShowModal(arbol.get());
        ValorDevuelto = arbol->ValorDevuelto;
        Valores = arbol->Valores;
        Checks = false;
    } else {
        lista = std::make_unique<Lib_FrmCons3>(sobre);
        lista->StkNivel1 = StkNivel1;
        lista->StkNivel2 = StkNivel2;
        lista->StkNivel3 = StkNivel3;
        lista->StkNivel4 = StkNivel4;
        lista->MuestraStock = MuestraStock;
        lista->CfgUsaConsultaLIKE = CfgUsaConsultaLIKE;
        lista->OrdenarPorLwv = !Sql.contains(QStringLiteral("ORDER BY"), CI);
        lista->FiltroInicial = Clave;
        lista->CampoBusqueda = CampoBusqueda;
        lista->Sql = Sql;
        lista->gConnString = gConnString;
        lista->CampoDevuelto = CampoDevuelto;
        lista->CheckBoxes = Checks;
        lista->UsaCantidades = UsaCantidades;
        lista->ValoresDefault = ValoresDefault;
        lista->CmpsDevueltos = CmpsDevueltosArg;
        lista->Valores = nullptr;
        lista->Cantidades = nullptr;
        Valores = nullptr;
        Cantidades = nullptr;
        // The rows are loaded before the window shows. In check-box mode the
        // rows that ValoresDefault checked stay checked.
        vb::TrySilently([&] { lista->Form_Load(); });
        ui::ShowModal(lista.get());
        Checks = false;
        Valores = lista->Valores;
        Cantidades = lista->Cantidades;
        ValorDevuelto = lista->ValorDevuelto;
        lista->CampoDevuelto.clear();
    }
    // Common end.
    CampoDevuelto.clear();
    if (CmpsDevueltosArg)
        CmpsDevueltosArg->clear();
    CmpsDevueltosArg = nullptr;
    // The engine's own list stays a collection, empty for the next caller.
    if (!CmpsDevueltos)
        CmpsDevueltos = NuevaColeccion();
    if (lista) {
        lista->Valores = nullptr;
        lista->Cantidades = nullptr;
        lista->Form_Unload();
    }
    if (arbol)
        arbol->Form_Unload();
}

// ---------------------------------------------------------------- option lists

void Lib_ClsCons3::PreparaOpciones(Lib_FrmCons3 &w, const QString &Titulo, bool checks)
{
    w.Form_Load();
    w.setWindowTitle(Titulo);
    w.CmdNueva->setVisible(false);
    w.OrdenarPorLwv = true;
    w.Sql.clear();
    w.gConnString.clear();
    w.CampoDevuelto = Titulo;
    w.CheckBoxes = checks;
    w.ListView1->SetCheckboxes(checks);
    vb::SetWidth(w.CmbSearch[0], vb::Width(w.ListView1));
    w.ListView1->ClearColumns();
    w.ListView1->AddColumn(Titulo, vb::Width(w.ListView1));
}

void Lib_ClsCons3::MuestraOpciones(const QString &Titulo, bool checks, const QStringList &textos,
                                   const QList<bool> &marcas, int W, const std::function<void(Lib_FrmCons3 &)> &lee)
{
    Lib_FrmCons3 w;
    vb::ResumeNext({
        [&] { PreparaOpciones(w, Titulo, checks); },
        [&] {
            for (qsizetype i = 0; i < textos.size(); ++i) {
                vb::ListItem *item = w.ListView1->Add(-1, QString(), textos[i]);
                if (checks)
                    item->SetChecked(marcas.value(i));
            }
            // Wide enough for the longest text, at most the screen.
            const int ancho = qMax(W, int(Titulo.size())) * 120;
            vb::SetWidth(&w, ancho < vb::ScreenWidth() ? ancho : vb::ScreenWidth());
            w.update();
            ui::ShowModal(&w);
        },
        [&] { lee(w); },
        [&] { w.Form_Unload(); },
    });
}

namespace {

int Largo(const QStringList &textos)
{
    int W = 0;
    for (const QString &t : textos)
        W = qMax(W, int(t.size()));
    return W;
}

} // namespace

QString Lib_ClsCons3::CheckOpciones(QString &Titulo, const Coleccion &CmpsDevueltosArg, const QStringList &Opc)
{
    Q_UNUSED(CmpsDevueltosArg);
    // The first character is the state ("1" checked); the list shows the rest.
    QStringList textos;
    QList<bool> marcas;
    for (const QString &o : Opc) {
        textos << o.mid(1);
        marcas << (o.left(1) == QLatin1String("1"));
    }
    MuestraOpciones(Titulo, true, textos, marcas, Largo(Opc), [this](Lib_FrmCons3 &w) { Valores = w.Valores; });
    return QString();
}

QString Lib_ClsCons3::MenuOpciones(QString &Titulo, const QStringList &Opc)
{
    QString elegido;
    MuestraOpciones(Titulo, false, Opc, {}, Largo(Opc),
                    [&elegido](Lib_FrmCons3 &w) { elegido = w.ValorDevuelto.toString(); });
    return elegido;
}

QString Lib_ClsCons3::ConsultaDesdeArchivo(QString &Titulo, QString &QueArchivo, const QString &Separador)
{
    Q_UNUSED(Separador);  // a line is never split
    if (!ModGlobal::ExisteArchivo(QueArchivo)) {
        ui::MsgBox(QStringLiteral("No existe el archivo ") + QueArchivo + QStringLiteral(" que desea consultar consulta "),
                   ui::vbOKOnly);
        return QString();
    }
    // A file that cannot be read under the name as passed lists nothing.
    QStringList lineas;
    win1252::ReadLines(QueArchivo, &lineas);
    QString elegido;
    MuestraOpciones(Titulo, false, lineas, {}, Largo(lineas),
                    [&elegido](Lib_FrmCons3 &w) { elegido = w.ValorDevuelto.toString(); });
    return elegido;
}

// The window's load, unload, resize, key preview, menu and scanned-document
// viewer.
#include "FrmMvStock.h"
#include "FrmMvStock_Comun.h"

#include "Toolvex.h"
#include "ado/ado.h"
#include "briscanet2/BriscaNet2_Funciones.h"
#include "db/DB_Dll.h"
#include "db/DB_Dll_Text.h"
#include "shell/BusquedaCodigo.h"
#include "shell/FrmMsgBox.h"
#include "shell/ModGlobal_Cfg.h"
#include "shell/ModGlobal_Files.h"
#include "shell/ModGlobal_Formatos.h"
#include "shell/ModGlobal_Inicio.h"
#include "shell/ModGlobal_Look.h"
#include "shell/ModGlobal_Run.h"
#include "shell/ModGlobal_SqlBuilders.h"
#include "shell/PictureBox.h"
#include "traceability/QVT_RTLocator.h"
#include "vb/App.h"
#include "vb/VbControls.h"
#include "vb/VbError.h"
#include "vb/ui.h"
#include "vouchers/ClsCmnCptes.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QUrl>

using namespace mvstock;

namespace {

// Starts and closes the stock movements window and answers its keys, menus and scanned-document
// requests. Form_Load turns the mode word in gParametroAdicional into the flags that decide what
// may be edited, then prepares the grid, offers the types and models, and fills the fields.
// pLlamadaInterna runs through both ends: a window started on its own starts and ends the
// application, while one opened from inside leaves that to its opener. Keys and the save menu meet
// in Toolvex1, so both take the same route.
const char *const kLineasAyuda[] = {
    " ParametroAdicional =   -- para Todos los Movimientos de Stock, menos las Transferencias (PERMITE MODIFICAR LOS "
    "MOVIMIENTOS)",
    " ParametroAdicional = 1  -- para las Transferencias",
    " ParametroAdicional = SOLO_MOVIMIENTOS  -- para Todos los Movimientos de Stock, menos transferencias y ajustes NO "
    "MODIFICABLE",
    " ParametroAdicional = SOLO_AJUSTES  -- Solo los ajustes NO MODIFICABLE",
    " ParametroAdicional = ANULA_PARTE  -- Solo permite Anular Partes de Consumo",
    // The other words the window takes: without them the box hid modes the
    // stations are started with.
    " ParametroAdicional = 0  -- igual que el parametro vacio",
    " ParametroAdicional = IR  -- Solo los Informes de Recepcion NO MODIFICABLE",
    " ParametroAdicional = VS  -- Solo los Vales de Salida NO MODIFICABLE",
    " ParametroAdicional = MODELO_nombre  -- carga el Modelo de Comprobante indicado en cada comprobante nuevo",
};

// Extensions the viewer hands to the desktop: scanned documents only.
const QStringList kExtensionesDocumento = {"pdf", "tif", "tiff", "jpg", "jpeg", "png", "bmp", "gif"};

// A level missing from the configuration becomes the number 0, while one that is set stays as the
// text read, so the QVariant may hold either kind.
QVariant NivelStock(const QString &clave)
{
    const QString v = Config(clave);
    return v.isEmpty() ? QVariant(0) : QVariant(v);
}

} // namespace

QString FrmMvStock::TextoAyudaParametros()
{
    QString t = QStringLiteral(" Estos son los parametros adicionales aceptados: \r\r");
    // The lines are read as Latin-1, so kLineasAyuda should keep to plain ASCII: an accented
    // letter saved as UTF-8 would show as two wrong characters.
    for (const char *l : kLineasAyuda)
        t += QString::fromLatin1(l) + QStringLiteral("\r");
    return t;
}

// The order of the steps matters: the mode is normalised before the flags read it, the flags are
// set before the title and buttons use them, and the image folder is known before the logo is
// loaded.
void FrmMvStock::Form_Load()
{
    // A reference, not a copy: the capitals and the "0" set below are written back to the global,
    // where other code reads them too.
    QString &modo = ModGlobal::gParametroAdicional;
    vb::ResumeNext({
        [&] {
            // ComandoLinea takes precedence when it holds text; the process's own command line is
            // read only when it is empty.
            QString linea = ComandoLinea;
            if (linea.isEmpty())
                linea = ModGlobal::LineaComando();
            // Every space is dropped first, so " / ? " also asks for help. The load goes on after
            // the box is closed.
            if (linea.remove(QLatin1Char(' ')).trimmed().compare(QStringLiteral("/?"), Qt::CaseInsensitive) == 0)
                ui::MsgBox(TextoAyudaParametros(), ui::vbInformation, QStringLiteral("Aviso al operador"));
        },
        [&] {
            if (!pLlamadaInterna)
                ModGlobal::IniciaAplicacion(false, QString(), QString(), ado::adUseClient);
        },
        [&] {
            BusquedaCodigo1->hide();
            BusquedaCodigo2->hide();
        },
        [&] { ModGlobal::AplicaSkin(this); },
        [&] { Toolvex1->SetEstilo(1); },
        [&] {
            // The comparisons below use exact capitals, so "solo_ajustes" has to be raised first.
            // An empty word becomes "0", and the two then behave alike.
            modo = modo.toUpper();
            if (modo.isEmpty())
                modo = QStringLiteral("0");
        },
        [&] { ModGlobal::ConfiguraBarraEstado(sbStatusBar, QString()); },
        [&] {
            LblEmpresa[0]->setText(Config(QStringLiteral("nombre")));
            LblEmpresa[1]->setText(Config(QStringLiteral("calle")) + QStringLiteral(" ") + Config(QStringLiteral("numero")) +
                                   QStringLiteral(" ") + Config(QStringLiteral("localidad")) + QStringLiteral("\r\nTel:") +
                                   Config(QStringLiteral("telefono")));
            LblEmpresa[2]->setText(QStringLiteral("Pañol - Movimientos de Stock\r\nSistema de gestión de almacenes"));
        },
        [&] {
            // What remains after the prefix is the model: "MODELO_ventas" gives "VENTAS", in
            // capitals because the whole word was raised earlier. In other modes the name stays
            // empty, which later lets the user's deposit be looked up.
            NombreModelo.clear();
            if (modo.contains(QStringLiteral("MODELO_"), Qt::CaseInsensitive))
                NombreModelo = QString(modo).remove(QStringLiteral("MODELO_"), Qt::CaseInsensitive);
        },
        [&] {
            // Each flag compares the whole word, so at most one of the four is true, and a
            // "MODELO_" word sets none of them.
            pEsTransferencia = modo == QStringLiteral("1");
            pSoloMovimientos = modo == QStringLiteral("SOLO_MOVIMIENTOS");
            pSoloAjustes = modo == QStringLiteral("SOLO_AJUSTES");
            pEsParteEgreso = modo == QStringLiteral("ANULA_PARTE");
        },
        [&] { lConsultaPorCodigo = ConfigSi(QStringLiteral("ConsultaPorCodigo")); },
        [&] { CmdCargar->setVisible(pEsTransferencia); },
        [&] {
            // The later tests can only take the permission away, never give it back.
            // UsuarioAdministrador queries the database, and the test on its left spares that
            // query in every mode but "1".
            gPermiteModificar = !(pSoloMovimientos || pSoloAjustes);
            if (modo == QStringLiteral("IR") || modo == QStringLiteral("VS"))
                gPermiteModificar = false;
            if (modo == QStringLiteral("1") && !UsuarioAdministrador())
                gPermiteModificar = false;
        },
        [&] {
            setWindowTitle(pEsParteEgreso ? QStringLiteral("Devolucion de Parte de Consumo")
                                          : QStringLiteral("Movimientos de Stock"));
        },
        [&] {
            // For a window opened from a request, the mode word carries the source voucher instead
            // of a mode: four characters of type, then thirteen of number. "PED 000100001234A"
            // splits into "PED " and "000100001234A".
            if (pNroSolicitud >= 1 && pLlamadaInterna) {
                lModoSolicitud = true;
                TcOrigenSolicitud = modo.left(4);
                CpteOrigenSolicitud = modo.mid(4, 13);
            }
        },
        [&] { BriscaNet2::ClsFunciones().PreparaFormulario(this, false); },
        [&] { ModGlobal::ConfiguraFormulario(this); },
        [&] { QVT_RTLocator::CalculaLayout(); },
        [&] { NombreTabla = QStringLiteral("V_MV_Stock"); },
        // The grid's columns are sized against its width: the window takes its
        // least size and places its controls first, or a grid still at its
        // default width cuts every column down.
        [&] { Form_Resize(); },
        [&] {
            Comprobantes().InicializaGrids(nullptr, MSFlexGrid2, nullptr, nullptr, txtEdit2, nullptr, this,
                                           CmbLista->currentText().left(4));
        },
        [&] { LeeAnchoColumnas(); },
        [&] { Inicializa(); },
        // Started on its own, a mode with no type, or naming a model the
        // database lacks, ends the program there: nothing is opened half made.
        [&] {
            // The two offers are evaluated before pLlamadaInterna, so a window opened from inside
            // runs them as well but carries on after a refusal. OfreceModelo is not called once
            // OfreceTipos has returned false.
            if ((!OfreceTipos() || !OfreceModelo()) && !pLlamadaInterna) {
                vb::ResumeNext({[] { ModGlobal::FinalizaAplicacion(); }});
                app::End(app::kExitFailure);
            }
        },
        [&] { txtFields[fFecha]->setText(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"))); },
        [&] {
            MostrarStockEnConsultas = Config(QStringLiteral("MostrarStockenConsultas"));
            NivelStock1 = NivelStock(QStringLiteral("Stk_Nivel1"));
            NivelStock2 = NivelStock(QStringLiteral("Stk_Nivel2"));
            NivelStock3 = NivelStock(QStringLiteral("Stk_Nivel3"));
            NivelStock4 = NivelStock(QStringLiteral("Stk_Nivel4"));
        },
        [&] { ModGlobal::gAsignaLoteIng = ConfigSi(QStringLiteral("AsignacionAutomaticaDeLoteING")); },
        [&] {
            // With a model named on the command line, the user's deposit is not looked up here.
            if (NombreModelo.isEmpty())
                ObtieneDepositoUsuario();
        },
        [&] {
            lTipoArtEnDescripcion = ConfigSi(QStringLiteral("UsaTipoArtEnDescripcionDeArt"));
            ModGlobal::gTipoEAN = Config(QStringLiteral("TIPOEAN"));
            ModGlobal::gDecimalesEAN = Config(QStringLiteral("DECIMALESEAN"));
        },
        [&] { ChkStockDeposito->setChecked(true); },
        [&] {
            // The thirteen characters split into 4, 8 and 1: "000100001234A" fills the fields with
            // "0001", "00001234" and "A". Without a source request both strings are normally empty
            // and so are the fields.
            txtFields[fTC_Origen]->setText(TcOrigenSolicitud);
            txtFields[fSucursal_O]->setText(CpteOrigenSolicitud.left(4));
            txtFields[fNumero_O]->setText(CpteOrigenSolicitud.mid(4, 8));
            txtFields[fLetra_O]->setText(CpteOrigenSolicitud.mid(12, 1));
        },
        [&] {
            // MuestraLogo joins this folder directly to the file name, so it has to be filled in
            // first, with the default when nothing is configured.
            CarpetaImagenes = Config(QStringLiteral("RutaImagenes"));
            if (CarpetaImagenes.isEmpty())
                CarpetaImagenes = QStringLiteral("Imagenes\\ImagenesWeb\\");
            MuestraLogo();
        },
        // A transfer a save cut short left half made between two companies.
        [&] { CompletaCopiasPendientes(); },
        // What another company's station could not put right here.
        [&] { MuestraAvisos(); },
    });
    // The first resize ran before the logo was loaded. This one lays the window out again with the
    // picture in imglogo, so it is fitted to the box's final size.
    Form_Resize();
}

// Widths, pending transactions and form parameters are dealt with before FinalizaAplicacion, while
// the application is still up. A window opened from inside skips the shutdown and only closes
// itself.
void FrmMvStock::Form_Unload()
{
    vb::ResumeNext({
        [&] { GrabaAnchoColumnas(); },
        [&] { ModGlobal::CierraTransaccionesPendientes(); },
        [&] { ModGlobal::GrabaParametrosForm(this, QString()); },
        [&] {
            // The recordset may never have been created or may be closed already, and ADO raises
            // an error when a closed one is closed again.
            if (rsMovimiento && rsMovimiento->State() == ado::adStateOpen)
                rsMovimiento->Close();
        },
        [&] {
            if (!pLlamadaInterna)
                ModGlobal::FinalizaAplicacion();
        },
        [&] {
            // Hides the window and ends a modal show; the opener releases it.
            done(QDialog::Rejected);
        },
    });
    // This comes after all the steps above because it ends the process.
    if (!pLlamadaInterna)
        app::End(0);
}

void FrmMvStock::Form_Resize()
{
    // The height is settled before the controls are placed: at 7000 it is raised to 8055, and
    // Disena and DatosEmpresaPantalla then work from that. Form_Load relies on this to give the
    // grid a real size before its columns are set.
    vb::ResumeNext({
        [&] {
            if (vb::Height(this) < 8055)
                vb::SetHeight(this, 8055);
        },
        [&] {
            if (vb::Width(this) < 10125)
                vb::SetWidth(this, 9450);
        },
        [&] { Disena(); },
        [&] { DatosEmpresaPantalla(); },
    });
}

void FrmMvStock::Form_KeyDown(int KeyCode, int Shift)
{
    (void)Shift;
    // While either search panel is open it owns the keyboard: every key but 116 stops here and
    // never reaches Toolvex1.
    if (!BusquedaCodigo1->isHidden() || !BusquedaCodigo2->isHidden()) {
        if (KeyCode != 116)
            return;
        // The text goes into the active field before the key is passed on, so whatever Toolvex1
        // sets off finds the field filled. There may be no active field.
        if (ctlActivo)
            ctlActivo->setText(BusquedaCodigo1->TextoActual());
        Toolvex1->TeclaPresionada(KeyCode);
        return;
    }
    Toolvex1->TeclaPresionada(KeyCode);
}

void FrmMvStock::CmdverScan_Click()
{
    const QString respuesta = ui::InputBox(QStringLiteral("Ingrese el Tipo y Número de Comprobante a Visualizar"),
                                           QStringLiteral("Ingrese el número Comprobante"));
    if (respuesta.isEmpty()) {
        ui::MsgBox(QStringLiteral("Debe ingresar un comprobante. La acción sera cancelada."), ui::vbCritical,
                   QStringLiteral("Aviso al Operador"));
        return;
    }
    // The last thirteen characters are the number and the rest is the type, so "PED 000100001234A"
    // searches for type "PED" and number "000100001234A". An answer shorter than that is taken
    // whole as the number and leaves the type empty.
    const QString id = respuesta.right(13);
    const QString tipo =
        BriscaNet2::ClsFunciones().AlineaIzquierda(QString(respuesta).remove(id, Qt::CaseInsensitive), 4);
    // The answer is typed text: it goes into the literal with its quotes doubled.
    ado::Recordset rs;
    rs.Open(QStringLiteral("SELECT * FROM CTROL_ESCANEO WHERE CPTE='") + dbtext::DoblaComillas(tipo + id) +
                QStringLiteral("'"),
            gBaseDatos().gCnn(), ado::adOpenForwardOnly, ado::adLockReadOnly);
    // A voucher can have several scanned files; each row is checked and opened on its own.
    for (; !rs.EOF_(); rs.MoveNext()) {
        const QString archivo = rs.Value(QStringLiteral("RutaArchivo")).toString();
        vb::TrySilently([&] {
            // AbreDocumento, when set, takes the place of the desktop and receives the path as the
            // table holds it, before RutaLocal. The cast to void gives both branches of the
            // conditional the same type.
            if (DocumentoEscaneadoAbrible(archivo))
                AbreDocumento ? AbreDocumento(archivo)
                              : void(QDesktopServices::openUrl(QUrl::fromLocalFile(RutaLocal(archivo))));
        });
    }
    rs.Close();
}

bool FrmMvStock::DocumentoEscaneadoAbrible(const QString &Archivo) const
{
    // A row of the table names the file: only an existing document is
    // opened, never a program or script, and only inside the scan folders
    // when they are set.
    const QFileInfo fi(RutaLocal(Archivo));
    if (Archivo.trimmed().isEmpty() || !fi.exists() || !fi.isFile() || fi.isExecutable())
        return false;
    // suffix() gives only what follows the last dot, so "acta.pdf.exe" counts as "exe" and is
    // refused, while "ACTA.PDF" passes once lowered.
    if (!kExtensionesDocumento.contains(fi.suffix().toLower()))
        return false;
    // With no scan folders set, the location is not restricted and the earlier tests alone decide.
    if (CarpetasEscaneo.isEmpty())
        return true;
    // The canonical path has its ".." parts and symbolic links resolved, so the file is compared
    // by where it really lies, not by how the row spells it.
    const QString ruta = fi.canonicalFilePath();
    for (const QString &c : CarpetasEscaneo) {
        const QString base = QFileInfo(c).canonicalFilePath();
        // A folder that does not exist gives an empty base, which would otherwise reduce the
        // prefix to "/" and match any absolute Unix path. The added slash keeps "/scans" from
        // accepting "/scans2/a.pdf".
        if (!base.isEmpty() && ruta.startsWith(base + QLatin1Char('/')))
            return true;
    }
    return false;
}

void FrmMvStock::MnuGrabar_Click()
{
    // The menu sends the key code instead of saving by itself, so it follows the same path as a
    // key arriving through Form_KeyDown.
    Toolvex1->TeclaPresionada(113);
}

void FrmMvStock::MnuInsertarBorrador_Click()
{
    CmdBorrador_Click();
}

void FrmMvStock::MnuGrabarColumnas_Click()
{
    GrabaAnchoColumnas();
    MsgBoxTemporal::MsgBoxTemporal(QStringLiteral("grabado"), 0, QStringLiteral("ATENCION"), 2);
}

void FrmMvStock::MnuPedirVtoPerecederos_Click()
{
    // The member is the source of the new state; the menu's tick and the stored setting are both
    // written from it, so the three stay in step.
    const bool marcado = !pideVencimiento_;
    pideVencimiento_ = marcado;
    MnuPedirVtoPerecederos->setChecked(marcado);
    // The setting is kept per user under a key padded to 50 characters: for user "ANA" the name
    // takes 20 and 30 spaces follow. Code that reads it back has to build the same key. A longer
    // key is not cut.
    ModGlobal::GrabaDfg((ModGlobal::gUsuarioSistema + QStringLiteral("_MnuVtoPerecedero")).leftJustified(50, QLatin1Char(' ')),
                        marcado ? QStringLiteral("SI") : QStringLiteral("NO"), QString(), false, QStringLiteral("DATOS"),
                        true, false);
}

bool FrmMvStock::UsuarioAdministrador() const
{
    ado::Recordset rs;
    rs.Open(QStringLiteral("SELECT Administrador FROM TA_USUARIOS WHERE LTRIM(RTRIM(nombre)) = '") +
                dbtext::DoblaComillas(ModGlobal::gUsuarioSistema.trimmed()) + QStringLiteral("'"),
            gBaseDatos().gCnn(), ado::adOpenForwardOnly, ado::adLockReadOnly);
    // A user with no row gives an empty text, and the field is not read when there is no record to
    // read it from.
    const QString valor = rs.EOF_() ? QString() : rs.Value(0).toString().trimmed();
    rs.Close();
    return ModGlobal::TextoABooleano(valor, false);
}

// The object is created on first use and owned by the window, so callers get a reference they must
// not delete or keep after the window is gone.
ClsCmnCptes &FrmMvStock::Comprobantes()
{
    if (!oCmnCptes)
        oCmnCptes = std::make_unique<ClsCmnCptes>();
    return *oCmnCptes;
}

// imglogo serves here as the holder of the pixmap, and what is seen is the copy Escalar_Imagen
// paints into PicLogo. Without a readable logo.jpg both are hidden, and DatosEmpresaPantalla then
// lays out the labels alone.
void FrmMvStock::MuestraLogo()
{
    const QString ruta = RutaLocal(CarpetaImagenes + QStringLiteral("logo.jpg"));
    if (ModGlobal::PuedeAbrirArchivo(ruta)) {
        PicLogo->show();
        imglogo->setPixmap(QPixmap(ruta));
        Escalar_Imagen(imglogo, PicLogo);
    } else {
        PicLogo->hide();
        imglogo->hide();
    }
}

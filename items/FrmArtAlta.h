#pragma once
// The item window: a quick new item from a barcode, or the editing of an
// existing one, with its classification codes and its row of the configured
// price list.
#include "ado/ado.h"
#include "vb/Vb.h"

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>

namespace BriscaNet2 {
class ClsDialogoArchivo;
}

namespace FrmArtAlta {

// Copies an item row changed by a save (its picture, its scale barcode) to
// the points of sale and the group company. Installed by the program; unset,
// nothing is copied.
inline std::function<void(const QString &IdArticulo)> ReplicaArticulo;

// The web search page of a description ("q" takes the words).
inline QString BuscadorWeb = QStringLiteral("https://www.google.com/search?q=");

// The fit of a picture of W by H into a box of BW by BH (twips): reduced
// with its proportions kept until it fits, never enlarged.
void CalculaProporcion(float W, float H, float BW, float BH, float &Ancho, float &Alto);

// Number of "C" in an EAN pattern (5 when none): the digits of a scale
// item's barcode.
int DigitosCodigoBalanza(const QString &tipoEan);

// A typed code as its column stores it: digits right-aligned to the width
// (FormatoSQL), any other text trimmed and whole, its quotes as typed.
QString CodigoGuardado(const QString &texto, int ancho);
// That code as a text literal: how the item window writes a code and looks
// one up, whether the item is new or loaded.
QString LiteralCodigo(const QString &texto, int ancho);

// Why the text of a figure box (cost, price, utility, VAT rate, by data
// field) is no figure, naming the box; empty when it is one or is blank, or
// the box holds no figure. Typed in the regional form or with a decimal
// point ("10,5", "10.5", "1.234,56"), it is read as vb::CDbl reads it.
QString CifraRechazada(const QString &campo, const QString &texto);
// The words that refuse a figure box's text, the box named ("El costo").
QString CifraIlegible(const QString &nombre, const QString &texto);

// The stock window's hand-off: the window opened modally on a barcode no
// item has; the code of the item saved (empty when none) and whether the
// operator saved (Aceptado) come back.
QString AltaDesdeStock(const QString &Codigo, bool &Aceptado);

class Ventana : public QDialog {
    Q_OBJECT
public:
    explicit Ventana(QWidget *parent = nullptr);
    ~Ventana() override;

    // Load, activation and unload of the window: the option boxes are read
    // and stored per user, the keep-values box in the INI file.
    void Form_Load();
    void Form_Activate();
    void Form_Unload();

    // Set or read by the window's callers.
    bool pAceptar = false;
    QString CodArtNuevo;
    bool DesdeConsulta = false;
    QString pIdLista;

    // Clears the window for the next barcode.
    void Inicializa();
    // Positions the item row on that code and loads it; false when no item has it.
    bool CargaArticulo(const QString &IdArticulo);
    // Loads the item row held in RsArticulo into the window.
    void AsignarDatos();
    // Moves CodArtNuevo into the barcode box and empties it.
    void PonerCodigo();
    // Keeps cost, utility and sale price in step (see the .cpp).
    void CalculaPrecio(QString Campo, const QString &Texto, bool DesdeUtilidad);

    // The save command: an existing item (by barcode, else by description)
    // is saved from the screen, otherwise a new item is created.
    void AltaArticulos();
    // Writes the screen into the existing item named by the code box.
    void ActualizarDatos();
    // The save button: runs the save when the description holds more than
    // blanks, then clears the window after a save that stored the item.
    void CmdAlta_Click();
    void CmdCancelar_Click();

    // Checks and completes one text box (Enter or leaving it).
    void CampoValida(QLineEdit *caja);
    // F5: the lookup of the text box that last had the focus.
    void Consultar();
    // F7: the description of the barcode from the master item base.
    void CmdMaestro_Click();
    // Asks the master item base; fills rubro, brand and unit from the answer.
    QString ObtenerDescMaestra(const QString &Codigo, bool &pError, QString &Mensaje);
    // The descriptions of the coded fields, beside their boxes.
    void VerRelacion();
    void EnfocaProveedor();

    // Pictures.
    void CmdPegar_Click();
    void CmdBuscar1_Click();
    void CmdGoogle_Click();
    void CmdQuitar1_Click();
    void DescargarImagen();
    void AsignarFoto(const QString &Imagen);
    // Draws the picture fitted and centred into the box.
    void Escalar_Imagen(const QPixmap &imagen, QLabel *caja);
    // The temporary file of a pasted or downloaded picture.
    QString ArchivoTemporalImagen(bool normalizado) const;

    // The box of a data field (case ignored), or null.
    QLineEdit *Campo(const QString &dataField) const;
    QCheckBox *Chk(const QString &dataField) const;
    QLineEdit *Desc(const QString &dataField) const;

    bool HuboError() const { return huboError_; }
    bool Existe() const { return existe_; }
    bool EsNuevo() const { return esNuevo_; }
    bool Grabando() const { return grabando_; }
    int Digitos() const { return digitosCodigoBalanza_; }
    const QString &CarpetaImagenes() const { return carpetaImagenes_; }
    const QStringList &Sentencias() const { return sentencias_; }
    vb::Currency UltimoPrecio() const { return ultimoPrecio_; }
    vb::Currency UltimoCosto() const { return ultimoCosto_; }
    vb::Currency UltimaUtilidad() const { return ultimaUtilidad_; }
    vb::Currency TasaIvaActual() const { return tasaIvaActual_; }

    // Controls.
    std::map<int, QLineEdit *> txtFields;
    QLineEdit *TxtDesc[4] = {};
    QLabel *lblDesc[5] = {};
    QCheckBox *ChkFields[2] = {};
    QLabel *LblProceso = nullptr;
    QLabel *LblLista = nullptr;
    QLabel *lblPreciosIva = nullptr;
    QLabel *lbUtilidad = nullptr;
    QLabel *lblMensaje = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *PicLogo = nullptr;
    QCheckBox *ChkLimpiar = nullptr;
    QCheckBox *ChkBaseMaestra = nullptr;
    QCheckBox *ChkBuscarImagen = nullptr;
    QCheckBox *ChkOrdenDP = nullptr;
    QCheckBox *ChkControlPrecios = nullptr;
    QPushButton *CmdAlta = nullptr;
    QPushButton *CmdCancelar = nullptr;
    QPushButton *CmdConsultar = nullptr;
    QPushButton *CmdMaestro = nullptr;
    QPushButton *CmdPegar = nullptr;
    QPushButton *CmdBuscar1 = nullptr;
    QPushButton *CmdGoogle = nullptr;
    QPushButton *CmdQuitar1 = nullptr;
    // The item's picture, held for the save (null when there is none).
    QPixmap imglogo;

protected:
    void keyPressEvent(QKeyEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;
    void showEvent(QShowEvent *e) override;
    void changeEvent(QEvent *e) override;

private:
    void CajaFoco(QLineEdit *caja);
    void CajaEnter(QLineEdit *caja);
    // The hidden description labels into the description boxes.
    void CopiaDescripciones();
    void GuardaOpcion(QCheckBox *opcion);
    void GuardaLimpiar();
    QString SeccionIni() const;
    // The picture and scale-barcode updates of a saved row, then its copy.
    void GrabaImagen(const QString &codigo);
    struct Clasificacion {
        QString codigo, descripcion;
    };
    // Rubro, brand/type and unit, in that order. `busca` gives the code of a
    // description (ElCodigo writes a missing row at once).
    void GrabaClasificacion(Clasificacion (&c)[3], int pasadas, bool (&actualiza)[3],
                            QString (*busca)(const QString &Tabla, QString &Valor));
    void GrabaPrecioLista();
    // True (after saying so) when the value of that column belongs to an item
    // other than the one loaded.
    bool DeOtroArticulo(const QString &valor, const QString &columna, const QString &que);
    void GuardaEn(const QString &valor, const QString &columna);
    // The code box names an item of the master (one was called up).
    bool HayArticuloCargado();
    void CreaArticulo();
    QString ClaseDeVenta() const;
    QString ClaseListaProveedor() const;

    ado::Recordset RsArticulo;
    ado::Recordset RsClasificacion;
    std::unique_ptr<BriscaNet2::ClsDialogoArchivo> dialogoArchivo_;
    QLineEdit *ultimaCaja_ = nullptr;
    QString carpetaImagenes_;
    bool cargado_ = false;
    QStringList sentencias_;
    QString claseVenta_ = QStringLiteral("1");
    bool existe_ = false;
    bool esNuevo_ = false;
    bool huboError_ = false;
    bool grabando_ = false;
    // The last master base lookup was left by an error (the request failed,
    // the answer could not be read): F7 then reports no success.
    bool maestraFallida_ = false;
    bool preciosConIva_ = false;
    bool modoRetail_ = false;
    int digitosCodigoBalanza_ = 5;
    vb::Currency tasaIvaActual_;
    vb::Currency ultimoPrecio_, ultimoCosto_, ultimaUtilidad_;
};

} // namespace FrmArtAlta

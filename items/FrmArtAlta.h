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
#include <map>

namespace FrmArtAlta {

class Ventana : public QDialog {
    Q_OBJECT
public:
    explicit Ventana(QWidget *parent = nullptr);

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

    // The box of a data field (case ignored), or null.
    QLineEdit *Campo(const QString &dataField) const;
    QCheckBox *Chk(const QString &dataField) const;
    QLineEdit *Desc(const QString &dataField) const;

    bool HuboError() const { return huboError_; }
    bool Existe() const { return existe_; }
    const QStringList &Sentencias() const { return sentencias_; }
    vb::Currency UltimoPrecio() const { return ultimoPrecio_; }
    vb::Currency UltimoCosto() const { return ultimoCosto_; }
    vb::Currency UltimaUtilidad() const { return ultimaUtilidad_; }
    vb::Currency TasaIvaActual() const { return tasaIvaActual_; }

    // Controls.
    std::map<int, QLineEdit *> txtFields;
    QLineEdit *TxtDesc[3] = {};
    QLabel *lblDesc[3] = {};
    QCheckBox *ChkFields[2] = {};
    QLabel *LblProceso = nullptr;
    QLabel *LblLista = nullptr;
    QLabel *lblPreciosIva = nullptr;
    QLabel *lbUtilidad = nullptr;
    QLabel *PicLogo = nullptr;
    QCheckBox *ChkLimpiar = nullptr;
    QPushButton *CmdAlta = nullptr;
    QPushButton *CmdCancelar = nullptr;
    // The item's picture, held for the save (null when there is none).
    QPixmap imglogo;

private:
    struct Clasificacion {
        QString codigo, descripcion;
    };
    // Rubro, brand/type and unit, in that order.
    void GrabaClasificacion(Clasificacion (&c)[3], int pasadas);
    void GrabaPrecioLista();
    void CreaArticulo();
    QString ClaseDeVenta() const;
    QString ClaseListaProveedor() const;

    ado::Recordset RsArticulo;
    QStringList sentencias_;
    QString claseVenta_ = QStringLiteral("1");
    bool existe_ = false;
    bool esNuevo_ = false;
    bool huboError_ = false;
    bool grabando_ = false;
    bool preciosConIva_ = false;
    bool modoRetail_ = false;
    int digitosCodigoBalanza_ = 5;
    vb::Currency tasaIvaActual_;
    vb::Currency ultimoPrecio_, ultimoCosto_, ultimaUtilidad_;
};

} // namespace FrmArtAlta

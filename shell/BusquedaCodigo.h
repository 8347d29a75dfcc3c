#pragma once
// The code-search control: a panel hosted on a window, hidden until a code
// field opens it over itself (Rt_BusquedaCodigo.ConfiguraBusquedaCodigo).
// It lists the codes and descriptions of its table that match the text as
// the operator types, and reports the chosen code (the original's event 9).
//
// The table's code column is "Codigo", else "Id" followed by the table's
// name without its prefixes (V_, VT_, MA_, TA_, MV_), as it stands or without
// a plural "S"/"ES" (V_TA_DEPOSITO: IdDeposito, V_MA_ARTICULOS: IdArticulo),
// else the first column whose name begins with "Id" (not "Id" alone); the description column is
// "Descripcion", "Nombre", "Razon_Social" or "Nombre_y_Apellido", else the
// first other text column. A table without a code column is not searchable
// (BusquedaDisponible answers False). The search runs on the main database
// object's connection through the database layer; a failing search lists
// nothing and shows no box.
#include <QFrame>
#include <QString>
#include <map>

class QLineEdit;
class QTreeWidget;
class QLabel;

class BusquedaCodigo : public QFrame {
    Q_OBJECT
public:
    explicit BusquedaCodigo(QWidget *parent = nullptr);

    // The members the placement routine drives.
    bool BusquedaDisponible(const QString &tabla);
    QString Tabla;
    QString Buscar;
    void Busqueda();
    QString CodigoAnt;
    // The caption over the list: what the field holds, in the hosting
    // window's words ("Motivo Stock"). The table's own name never shows.
    QString Titulo;

    // What the window hands over and reads back.
    QString ConnectionString;      // set before every search (the main object's)
    QString TextoKeyDown;          // the field's text at each key-down
    QString TextoBuscado;          // the field's text at each key-up
    QString TextoActual() const;   // what the operator has typed in the control
    QString CodigoElegido;         // the last chosen code

    // Place and size in twips inside the hosting window.
    void Move(int left, int top);
    int Width() const;
    int Height() const;
    void SetWidth(int twips);
    void SetHeight(int twips);
    bool Visible() const { return isVisible(); }
    void SetVisible(bool on);
    void SetFocus();

    // Rows now listed (code, description).
    int CantidadFilas() const;
    QString CodigoFila(int i) const;
    QString DescripcionFila(int i) const;
    // Chooses the row (as Enter or a double click on it does).
    void EligeFila(int i);

    // Most rows a search lists.
    static constexpr int MaximoFilas = 50;

signals:
    // The operator chose a code (trimmed).
    void CodigoSeleccionado(const QString &codigo);
    // The control lost the focus to something outside it, or was closed with Esc.
    void FocoPerdido();
    // Esc: the operator abandons the search (sent before FocoPerdido).
    void Cancelado();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Columnas {
        QString codigo;
        QString descripcion;
        bool existe = false;
    };
    Columnas columnasDe(const QString &tabla);
    void buscarTexto(const QString &texto);
    // The rows of a statement (code, and description when asked) added to
    // the list; false when it failed.
    bool agregaFilas(const QString &sql, bool conDescripcion);
    void focoCambiado(QWidget *old, QWidget *now);

    QLineEdit *edit_;
    QTreeWidget *list_;
    QLabel *titulo_;
    std::map<QString, Columnas> columnas_;
    bool eligiendo_ = false;
};

#pragma once
// The list lookup window: runs one SELECT, shows every row in a report list
// with a search box above each column, and hands back the chosen row's
// values (or the checked rows'). The lookup engine sets its members, shows
// it modally and reads the results after it hides.
#include "db/Lib_ClsCons3.h"
#include "vb/VbControls.h"

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QVariant>
#include <vector>

namespace ado {
class Recordset;
}

class Lib_FrmCons3 : public QDialog {
    Q_OBJECT
public:
    explicit Lib_FrmCons3(QWidget *parent = nullptr);
    ~Lib_FrmCons3() override;

    // Members the engine sets before showing the window.
    QVariant StkNivel1, StkNivel2, StkNivel3, StkNivel4;
    QString MuestraStock;
    QString Sql;
    QString CampoDevuelto;
    Coleccion CmpsDevueltos;
    bool CheckBoxes = false;
    QString gConnString;
    QVariant ValorDevuelto;
    QString FiltroInicial;
    QString CampoBusqueda;
    bool OrdenarPorLwv = false;
    Coleccion Valores;
    Coleccion Cantidades;
    bool UsaCantidades = false;
    QString ValoresDefault;
    bool CfgUsaConsultaLIKE = false;
    // Save the column widths when the window unloads.
    bool GrabarCfg = false;
    // Run the statement on gBaseConsulta instead of gBaseDatos.
    bool UsarUDBC = false;

    // Controls.
    QPushButton *CmdNuevo;
    QLabel *Label1;
    QPushButton *CmdTodos;
    QWidget *picFields;
    std::vector<QComboBox *> CmbSearch;
    vb::ListView *ListView1;
    QScrollBar *HScroll1;
    QWidget *Frame1;
    QPushButton *CmdAceptar;
    QPushButton *CmdCancelar;
    QPushButton *CmdNueva;

    // Loads the statement into the list (runs at showing, after each new
    // search and after CmdNueva).
    void Form_Load();
    void Form_Resize();
    void Form_Unload();
    void CalcularAncho();

    // 1-based row whose column (0 or less: the row's text, n: column n + 1)
    // begins with QueValor, trimmed and without regard to case; 0 for none.
    int Busqueda(int Clave, const QString &QueValor) const;
    // 1-based column whose caption equals Columna (trimmed, any case); 0 for none.
    int IndiceColumna(const QString &Columna) const;

    // Events.
    void CmbSearch_Change(int Index);
    void CmbSearch_GotFocus(int Index);
    void CmbSearch_LostFocus(int Index);
    void CmbSearch_KeyDown(int Index, int KeyCode, int Shift);
    void ListView1_KeyDown(int KeyCode, int Shift);
    void ListView1_ColumnClick(int Columna);
    // The window sees keys before its controls; true when it consumed the key.
    bool Form_KeyDown(int KeyCode, int Shift);
    void CmdAceptar_Click();
    void CmdCancelar_Click();
    void CmdNueva_Click();
    void CmdNuevo_Click();
    void CmdTodos_Click();

    // Window state, for the engine and the tests.
    QString TablaConsulta() const { return tablaConsulta_; }
    QString SqlInicial() const { return sqlInicial_; }
    bool EsArticulos() const { return esArticulos_; }
    int IndiceBusqueda() const { return indiceBusqueda_; }
    // The text of a row (1-based) in a column (1-based).
    QString Celda(int fila, int columna) const;
    // Quantity column of quantities mode.
    static QString ColumnaCantidad() { return QStringLiteral("**Cantidad**"); }

protected:
    void resizeEvent(QResizeEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    void Encolumnar(ado::Recordset &rs);
    void Leer(ado::Recordset &rs, long &Cdesde, long &Cuantas);
    void LeerAnchosColumnas();
    void GrabarAnchosColumnas();
    QComboBox *CajaBusqueda(int i);
    int IzquierdaColumna(int c) const;
    void NuevaBusqueda(int Index);
    void MueveCantidad(vb::ListItem *item, int delta);

    bool esArticulos_ = false;
    QString tablaConsulta_;
    QString sqlInicial_;
    QString sqlBase_;
    QString clausulaFinal_;
    int indiceBusqueda_ = 0;
    bool cargando_ = false;
};

#pragma once
// The tree lookup window: the rows of a query as nodes "code - description"
// under one root, either the families tree of V_TA_FAMILIAS (parents from
// the query) or an automatic tree where a node hangs under the node whose
// code is the longest prefix of its own. Accepting returns one node's value
// (looked up in its table) or every checked node.
#include "db/Lib_ClsCons3.h"

#include <QComboBox>
#include <QDialog>
#include <QPushButton>
#include <QTreeWidget>
#include <vector>

class Lib_FrmCons3Tree : public QDialog {
    Q_OBJECT
public:
    explicit Lib_FrmCons3Tree(QWidget *parent = nullptr);
    ~Lib_FrmCons3Tree() override;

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

    std::vector<QComboBox *> CmbSearch;
    QTreeWidget *TreeV;
    QPushButton *CmdAceptar;
    QPushButton *CmdCancelar;
    QPushButton *CmdNueva;

    void Form_Load();
    void Form_Unload();
    void ArmarTreeVFamilias();
    void CmbSearch_Change(int Index);
    void CmbSearch_KeyDown(int Index, int KeyCode, int Shift);
    void CmdAceptar_Click();
    void CmdCancelar_Click();
    void CmdNueva_Click();
    void TreeV_NodeCheck(QTreeWidgetItem *Node);

    // Nodes in the order they were added (the root first); key "A" + code.
    const std::vector<QTreeWidgetItem *> &Nodos() const { return nodos_; }
    static QString Clave(const QTreeWidgetItem *nodo);
    QTreeWidgetItem *Nodo(const QString &clave) const;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    void ArmarTreeVAutomatico();
    void Construye();
    void Limpia();
    QTreeWidgetItem *AgregaNodo(QTreeWidgetItem *padre, const QString &clave, const QString &texto);
    QTreeWidgetItem *Raiz();
    bool Marcado(const QTreeWidgetItem *nodo) const;

    std::vector<QTreeWidgetItem *> nodos_;
    QString cabeza_;
    QString cola_;
    bool marcando_ = false;
};

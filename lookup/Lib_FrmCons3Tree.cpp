/*
 * Shows the rows of a SELECT as a tree in a modal dialog and hands back the value of the chosen
 * node in ValorDevuelto, or those of the checked nodes in Valores. Form_Load builds the tree
 * through Construye, which picks one of two builders by the text of Sql. A node's key is "A" plus
 * its code, and nodos_ holds the nodes in the order they were added, root first; parent lookup,
 * typed search and acceptance go through that list rather than through the widget. The caller sets
 * Sql, CampoDevuelto and CheckBoxes before Form_Load and reads the results once the dialog closes.
 */
#include "lookup/Lib_FrmCons3Tree.h"

#include "ado/ado.h"
#include "briscanet2/BriscaNet2.h"
#include "briscanet2/BriscaNet2_Funciones.h"
#include "db/DB_Dll.h"
#include "db/DB_Dll_Text.h"
#include "shell/ModGlobal_ManejaError.h"
#include "vb/Vb.h"
#include "vb/VbControls.h"
#include "vb/VbError.h"
#include "vb/ui.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QFile>

namespace {

const Qt::CaseSensitivity CI = Qt::CaseInsensitive;
// Item data role that holds a node's key, kept apart from the visible text "code - description".
constexpr int kClave = Qt::UserRole + 10;


// The relative column picks the highest IdFamilia that both sorts before the row's own and is
// shorter once trimmed. With 01, 0101 and 0102, the row 0102 gets 01, because 0101 is not shorter;
// 01 itself gets null. The outer ORDER BY matters as much: it delivers a parent before its
// children, and the builder can only attach to nodes that already exist.
const QString kSqlFamilias =
    QStringLiteral("SELECT     TOP 100 PERCENT IdFamilia, Descripcion, ") +
    QStringLiteral("(SELECT     TOP 1 idfamilia FROM @Admin_v_ta_familias a  ") +
    QStringLiteral(" Where a.IdFamilia < b.IdFamilia And (Len(LTrim(RTrim(a.IdFamilia))) < Len(LTrim(RTrim(b.IdFamilia)))) ") +
    QStringLiteral(" ORDER BY idfamilia DESC) AS [relative] FROM dbo.V_TA_FAMILIAS b Where IdFamilia<>'' ORDER BY IdFamilia");

} // namespace

Lib_FrmCons3Tree::Lib_FrmCons3Tree(QWidget *parent) : QDialog(parent)
{
    vb::Declare<QWidget>(this, QStringLiteral("Lib_FrmCons3Tree"), QStringLiteral("Form"));
    setWindowTitle(QStringLiteral("Consulta..."));
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    vb::SetBorderStyle(this, 5);
    auto *caja = vb::Declare(new QComboBox(this), QStringLiteral("CmbSearch"), QStringLiteral("ComboBox"), QString(), 0);
    caja->setEditable(true);
    caja->setInsertPolicy(QComboBox::InsertAlphabetically);
    caja->setToolTip(QStringLiteral("F5 realiza nueva busqueda"));
    CmbSearch.push_back(caja);
    TreeV = vb::Declare(new QTreeWidget(this), QStringLiteral("TreeV"), QStringLiteral("TreeView"));
    TreeV->setHeaderHidden(true);
    TreeV->setRootIsDecorated(true);
    CmdAceptar = vb::Declare(new QPushButton(QStringLiteral("&Aceptar"), this), QStringLiteral("CmdAceptar"));
    CmdAceptar->setDefault(true);
    CmdCancelar = vb::Declare(new QPushButton(QStringLiteral("&Cancelar"), this), QStringLiteral("CmdCancelar"));
    CmdNueva = vb::Declare(new QPushButton(QStringLiteral("&Nueva Busqueda"), this), QStringLiteral("CmdNueva"));

    vb::Move(this, vb::Left(this), vb::Top(this), 5910, 4755);
    vb::Move(caja, 60, 60, 5670, 315);
    vb::Move(TreeV, 60, 420, 5670, 3255);
    vb::Move(CmdAceptar, 120, 3780, 1800, 375);
    vb::Move(CmdCancelar, 2010, 3780, 1800, 375);
    vb::Move(CmdNueva, 3900, 3780, 1800, 375);
    // Centred on the screen.
    vb::Move(this, (vb::ScreenWidth() - 5910) / 2, (vb::ScreenHeight() - 4755) / 2);

    connect(CmdAceptar, &QPushButton::clicked, this, [this] { CmdAceptar_Click(); });
    connect(CmdCancelar, &QPushButton::clicked, this, [this] { CmdCancelar_Click(); });
    connect(CmdNueva, &QPushButton::clicked, this, [this] { CmdNueva_Click(); });
    // Fires for typing and also when code changes the text, so clearing the box after F5 runs the
    // search too.
    connect(caja, &QComboBox::editTextChanged, this, [this] { CmbSearch_Change(0); });
    connect(caja, &QComboBox::activated, this, [this] { CmbSearch_Change(0); });
    connect(TreeV, &QTreeWidget::itemDoubleClicked, this, [this] { CmdAceptar_Click(); });
    // itemChanged is emitted for text and data changes as well as for check marks. marcando_ is
    // true while this class alters items itself, so only the user's own clicks reach
    // TreeV_NodeCheck.
    connect(TreeV, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *n, int) {
        if (!marcando_ && CheckBoxes)
            TreeV_NodeCheck(n);
    });
    // The edit inside the combo receives the keys, not the dialog, so it needs the filter for F5,
    // Enter, Esc and the navigation keys to be handled here.
    if (caja->lineEdit())
        caja->lineEdit()->installEventFilter(this);
}

Lib_FrmCons3Tree::~Lib_FrmCons3Tree() = default;

// A null node gives an empty key, which lets CmdAceptar_Click run on a tree that has no nodes.
QString Lib_FrmCons3Tree::Clave(const QTreeWidgetItem *nodo)
{
    return nodo ? nodo->data(0, kClave).toString() : QString();
}

// Linear search by exact key, case included; null when no node has it.
QTreeWidgetItem *Lib_FrmCons3Tree::Nodo(const QString &clave) const
{
    for (QTreeWidgetItem *n : nodos_)
        if (Clave(n) == clave)
            return n;
    return nullptr;
}

// Both builders add the node with key "A" first, so the front of nodos_ is the root; null while
// nothing has been built.
QTreeWidgetItem *Lib_FrmCons3Tree::Raiz()
{
    return nodos_.empty() ? nullptr : nodos_.front();
}

bool Lib_FrmCons3Tree::Marcado(const QTreeWidgetItem *nodo) const
{
    return nodo->checkState(0) == Qt::Checked;
}

// Adds a node under padre, or at the top level when padre is null, and registers it in nodos_. The
// key is checked before the item is created, so a duplicate throws without leaving a stray node in
// the tree.
QTreeWidgetItem *Lib_FrmCons3Tree::AgregaNodo(QTreeWidgetItem *padre, const QString &clave, const QString &texto)
{
    if (Nodo(clave))
        throw vb::Error(35602, QStringLiteral("La clave no es única en la colección"));
    QTreeWidgetItem *n = padre ? new QTreeWidgetItem(padre) : new QTreeWidgetItem(TreeV);
    // Setting the key, text and check state would each raise itemChanged.
    marcando_ = true;
    n->setData(0, kClave, clave);
    n->setText(0, texto);
    // Boxes are given out as nodes are created, so CheckBoxes has to be set before the tree is
    // built.
    if (CheckBoxes) {
        n->setFlags(n->flags() | Qt::ItemIsUserCheckable);
        n->setCheckState(0, Qt::Unchecked);
    }
    marcando_ = false;
    nodos_.push_back(n);
    return n;
}

// TreeV->clear() deletes the items, so nodos_ must be emptied with it or it would keep dangling
// pointers.
void Lib_FrmCons3Tree::Limpia()
{
    nodos_.clear();
    TreeV->clear();
}

// Valores starts as a new collection on each load, so codes gathered earlier do not mix with the
// next result.
void Lib_FrmCons3Tree::Form_Load()
{
    vb::RunSteps({[&] { Valores = NuevaColeccion(); }, [&] { Limpia(); }, [&] { Construye(); }},
                 ModGlobal::ReporterManejaError(QStringLiteral("FORM_LOAD")));
}

// The test ignores case, and kSqlFamilias itself contains the name, so a rebuild after
// ArmarTreeVFamilias has replaced Sql takes the same branch.
void Lib_FrmCons3Tree::Construye()
{
    if (Sql.contains(QStringLiteral("v_ta_familias"), CI))
        ArmarTreeVFamilias();
    else
        ArmarTreeVAutomatico();
}

// Builds the tree from kSqlFamilias, where the query itself names each row's parent; the incoming
// Sql serves only to select this builder. Rows are first copied to filas and the nodes are made
// from that copy in a later step.
void Lib_FrmCons3Tree::ArmarTreeVFamilias()
{
    auto &f = BriscaNet2::Funciones();
    ado::Recordset rs;
    std::vector<std::vector<QVariant>> filas;
    vb::RunSteps(
        {[&] {
             Limpia();
             TreeV->setRootIsDecorated(true);
             AgregaNodo(nullptr, QStringLiteral("A"), QStringLiteral("Consulta..."))->setExpanded(true);
         },
         [&] { Sql = kSqlFamilias; },
         [&] {
             gBaseDatos().AbrirRecordset(Sql, rs, &gBaseDatos().gCnn(), ado::adOpenForwardOnly, ado::adLockReadOnly,
                                         -1, true);
             // A recordset that did not open becomes an error here, before the loop asks it for
             // EOF.
             if (rs.State() != ado::adStateOpen)
                 throw vb::Error(vb::ErrObjectClosed, QStringLiteral("Operación no permitida si el objeto está cerrado."));
             for (; !rs.EOF_(); rs.MoveNext())
                 filas.push_back({rs.Value(0), rs.Value(1), rs.Value(2)});
         },
         [&] {
             for (const auto &fila : filas) {
                 if (fila[0].isNull())
                     throw vb::Error(94, QStringLiteral("Uso no válido de Null"));
                 const QString codigo = vb::CStr(fila[0]);
                 const QString relativo = f.ValorCampo(fila[2]);
                 // A row without a relative hangs from the root; otherwise the parent must already
                 // be in nodos_. For the row (0101, Pan, 01) the parent is "A01", the new key
                 // "A0101" and the label "0101 - Pan".
                 QTreeWidgetItem *padre = relativo.isEmpty() ? Raiz() : Nodo(QStringLiteral("A") + relativo);
                 if (!padre)
                     throw vb::Error(35601, QStringLiteral("No se encontró el elemento"));
                 AgregaNodo(padre, QStringLiteral("A") + codigo, codigo + QStringLiteral(" - ") + f.ValorCampo(fila[1]));
             }
         },
         [&] { gBaseDatos().CierraRecordset(rs); }},
        ModGlobal::ReporterManejaError(QStringLiteral("ArmarTreeVFamilias")));
}

// Builds the tree from any other statement, taking column 0 as the code and column 1 as the
// description. The hierarchy comes from the codes alone: a node hangs from the longest existing
// key that begins its own. Only nodes already added are considered, so Sql must return short codes
// before longer ones; if 11 arrives before 1, it stays under the root.
void Lib_FrmCons3Tree::ArmarTreeVAutomatico()
{
    auto &f = BriscaNet2::Funciones();
    ado::Recordset rs;
    std::vector<std::pair<QVariant, QVariant>> filas;
    vb::RunSteps(
        {[&] {
             Limpia();
             AgregaNodo(nullptr, QStringLiteral("A"), QStringLiteral("Consulta..."))->setExpanded(true);
         },
         [&] {
             gBaseDatos().AbrirRecordset(Sql, rs, &gBaseDatos().gCnn(), ado::adOpenForwardOnly, ado::adLockReadOnly,
                                         -1, true);
             if (rs.State() != ado::adStateOpen)
                 throw vb::Error(vb::ErrObjectClosed, QStringLiteral("Operación no permitida si el objeto está cerrado."));
             // A statement with a single column is accepted; its descriptions are left as empty
             // variants.
             const bool conDescripcion = rs.Fields().Count() > 1;
             for (; !rs.EOF_(); rs.MoveNext())
                 filas.emplace_back(rs.Value(0), conDescripcion ? rs.Value(1) : QVariant());
         },
         [&] {
             for (const auto &[cod, desc] : filas) {
                 if (cod.isNull())
                     throw vb::Error(94, QStringLiteral("Uso no válido de Null"));
                 const QString codigo = vb::CStr(cod);
                 const QString clave = QStringLiteral("A") + codigo;
                 // The parent: the node with the longest key that begins the new one.
                 QTreeWidgetItem *padre = Raiz();
                 int largo = 0;
                 // With keys A, A1 and A11 present, the code 112 gives "A112"; the matches grow
                 // from 1 to 2 to 3 characters and A11 becomes the parent. The code 2 matches only
                 // "A" and goes under the root.
                 for (QTreeWidgetItem *n : nodos_) {
                     const QString k = Clave(n);
                     if (k.size() > largo && clave.startsWith(k, CI)) {
                         padre = n;
                         largo = int(k.size());
                     }
                 }
                 // A repeated code makes AgregaNodo throw, which ends this loop, so the rows after
                 // it are not added.
                 AgregaNodo(padre, clave, codigo + QStringLiteral(" - ") + f.ValorCampo(desc));
             }
         },
         [&] { gBaseDatos().CierraRecordset(rs); }},
        ModGlobal::ReporterManejaError(QStringLiteral("ArmarTreeVAutomatico")));
}

// Selects the first node, in the order of nodos_, whose code or description begins with the typed
// text, ignoring case. The selection counts: CmdAceptar_Click returns the current node. Empty text
// matches the first node, the root.
void Lib_FrmCons3Tree::CmbSearch_Change(int Index)
{
    vb::TrySilently([&] {
        const QString buscado = CmbSearch[size_t(Index)]->currentText();
        for (QTreeWidgetItem *n : nodos_) {
            const QString texto = n->text(0);
            // The label is split at its first hyphen: "01 - Pan - integral" gives the code "01"
            // and the description "Pan - integral". The root's label has no hyphen and is searched
            // as a description only.
            const int guion = texto.indexOf(QLatin1Char('-'));
            const QString codigo = guion < 0 ? QString() : vb::Trim(texto.left(guion));
            const QString descripcion = guion < 0 ? vb::Trim(texto) : vb::Trim(texto.mid(guion + 1));
            if (codigo.startsWith(buscado, CI) || descripcion.startsWith(buscado, CI)) {
                TreeV->setCurrentItem(n);
                TreeV->scrollToItem(n);
                return;
            }
        }
    });
}

// F5 (116) adds the typed text to Sql as a condition and reloads; down, up, page down and page up
// (40, 38, 34, 33) move the focus to the tree.
void Lib_FrmCons3Tree::CmbSearch_KeyDown(int Index, int KeyCode, int Shift)
{
    Q_UNUSED(Shift);
    QComboBox *caja = CmbSearch[size_t(Index)];
    if (KeyCode == 116) {
        vb::ResumeNext({
            [&] { vb::SetTag(caja, QStringLiteral("Descripcion")); },
            [&] { cola_.clear(); },
            [&] {
                // The statement is cut at ORDER BY because the new condition has to go in front of
                // it.
                const int p = Sql.indexOf(QStringLiteral("order by"), 0, CI);
                if (p >= 0) {
                    cola_ = Sql.mid(p);
                    cabeza_ = Sql.left(p);
                } else {
                    // A query without ORDER BY is its own head.
                    cabeza_ = Sql;
                }
            },
            [&] {
                // "SELECT Codigo, Descripcion FROM T ORDER BY Codigo" with "pan" typed gets "
                // where Descripcion like '%pan%' " before its ORDER BY. Once a WHERE is present,
                // the next F5 joins its condition with "and", so successive searches narrow the
                // result.
                const QString conector = Sql.contains(QStringLiteral("where"), CI) ? QStringLiteral(" and ")
                                                                                    : QStringLiteral(" where ");
                Sql = cabeza_ + conector + vb::Tag(caja) + QStringLiteral(" like '%") +
                      dbtext::DoblaComillas(caja->currentText()) + QStringLiteral("%' ") + cola_;
            },
            [&] { caja->setEditText(QString()); },
            [&] { cabeza_ = Sql; },
            [&] { Form_Load(); },
        });
    } else if (KeyCode == 40 || KeyCode == 38 || KeyCode == 34 || KeyCode == 33) {
        TreeV->setFocus();
    }
}

void Lib_FrmCons3Tree::TreeV_NodeCheck(QTreeWidgetItem *Node)
{
    // Children take the node's state down to six levels below it.
    marcando_ = true;
    // marcando_ stays set through the whole descent; otherwise each setCheckState would re-enter
    // this method for the child and the depth limit would no longer hold.
    const Qt::CheckState estado = Node->checkState(0);
    // Level 1 sets the direct children and level 6 the last generation reached; deeper nodes keep
    // their own state. Parents are not touched.
    std::function<void(QTreeWidgetItem *, int)> baja = [&](QTreeWidgetItem *n, int nivel) {
        if (nivel > 6)
            return;
        for (int i = 0; i < n->childCount(); ++i) {
            n->child(i)->setCheckState(0, estado);
            baja(n->child(i), nivel + 1);
        }
    };
    baja(Node, 1);
    marcando_ = false;
}

void Lib_FrmCons3Tree::CmdAceptar_Click()
{
    auto &f = BriscaNet2::Funciones();
    // Looks the code up in a table and, if found, copies the CampoDevuelto column to *valor. The
    // recordset is closed whether or not there was a row.
    auto busca = [&](const QString &tabla, const QString &campo, const QString &codigo, QString *valor) {
        ado::Recordset rs;
        const bool hay = gBaseDatos().ExisteEnTabla(tabla, codigo, campo, &rs, 8, QString(), true);
        if (hay)
            *valor = f.ValorCampo(rs.Fields().Item(vb::Trim(CampoDevuelto)));
        gBaseDatos().CierraRecordset(rs);
        return hay;
    };
    vb::RunSteps(
        {[&] {
            if (!CheckBoxes) {
                // With nothing selected the root is taken. mid(1) drops the "A" of the key, so
                // "A0101" gives "0101".
                QTreeWidgetItem *nodo = TreeV->currentItem() ? TreeV->currentItem() : Raiz();
                const QString codigo = Clave(nodo).mid(1);
                QString valor;
                // CampoDevuelto decides which table is consulted. A failed lookup returns an empty
                // string, while a field outside these three leaves ValorDevuelto as it was.
                if (vb::IgualSinBlancos(CampoDevuelto, QStringLiteral("IDFAMILIA"))) {
                    ValorDevuelto = busca(QStringLiteral("@admin_V_TA_FAMILIAS"), QStringLiteral("IDFAMILIA"), codigo, &valor)
                                        ? valor
                                        : QString();
                } else if (vb::IgualSinBlancos(CampoDevuelto, QStringLiteral("IDPOSICION"))) {
                    ValorDevuelto = busca(QStringLiteral("MA_POSICIONES"), QStringLiteral("IDPOSICION"), codigo, &valor)
                                        ? valor
                                        : QString();
                } else if (vb::IgualSinBlancos(CampoDevuelto, QStringLiteral("CODIGO"))) {
                    // MA_CUENTAS is consulted only when TA_CCOSTO does not have the code.
                    ValorDevuelto = busca(QStringLiteral("TA_CCOSTO"), QStringLiteral("CODIGO"), codigo, &valor) ||
                                            busca(QStringLiteral("MA_CUENTAS"), QStringLiteral("CODIGO"), codigo, &valor)
                                        ? valor
                                        : QString();
                }
                // Leaves only this step, not the method, so the dialog is still closed by done()
                // below.
                return;
            }
            // CmdCancelar_Click leaves Valores null, so it may need creating again before
            // appending.
            if (!Valores)
                Valores = NuevaColeccion();
            // Values are appended in the order the nodes were built, not the order in which they
            // were checked.
            for (QTreeWidgetItem *n : nodos_) {
                if (!Marcado(n))
                    continue;
                const QString codigo = Clave(n).mid(1);
                QString valor;
                // For IDFAMILIA and CODIGO the code in the key is already the result, so no query
                // is made. IDPOSICION is read from MA_POSICIONES, and a checked node not found
                // there is skipped.
                if (vb::IgualSinBlancos(CampoDevuelto, QStringLiteral("IDFAMILIA")) || vb::IgualSinBlancos(CampoDevuelto, QStringLiteral("CODIGO")))
                    Valores->append(vb::Trim(codigo));
                else if (vb::IgualSinBlancos(CampoDevuelto, QStringLiteral("IDPOSICION")) &&
                         busca(QStringLiteral("MA_POSICIONES"), QStringLiteral("IDPOSICION"), codigo, &valor))
                    Valores->append(valor);
            }
        }},
        ModGlobal::ReporterManejaError(QStringLiteral("CmdAceptar_Click")));
    done(QDialog::Accepted);
}

// Clears the results so that nothing from this or an earlier selection is read as chosen. The two
// collections become null, not empty, so a reader must test for that.
void Lib_FrmCons3Tree::CmdCancelar_Click()
{
    ValorDevuelto = QString();
    CmpsDevueltos = nullptr;
    Valores = nullptr;
    done(QDialog::Rejected);
}

// Rebuilds the tree from Sql as it now stands; unlike Form_Load, it keeps the current Valores.
void Lib_FrmCons3Tree::CmdNueva_Click()
{
    vb::TrySilently([&] { Construye(); });
}

void Lib_FrmCons3Tree::Form_Unload()
{
    try {
        Limpia();
    } catch (const vb::Error &e) {
        ui::MsgBox(e.Description, ui::vbCritical, QStringLiteral("Aviso al Operador"));
    }
}

// Esc (27) is taken before QDialog sees it, because its own handling would close the dialog
// without clearing the results. Enter (13) accepts.
void Lib_FrmCons3Tree::keyPressEvent(QKeyEvent *e)
{
    const int codigo = vb::VbKeyCode(e);
    if (codigo == 27) {
        CmdCancelar_Click();
        return;
    }
    if (codigo == 13) {
        CmdAceptar_Click();
        return;
    }
    QDialog::keyPressEvent(e);
}

// Enter and Esc typed in the search box go to the dialog's handler and are withheld from the edit.
bool Lib_FrmCons3Tree::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::KeyPress && !CmbSearch.empty() && o == CmbSearch[0]->lineEdit()) {
        auto *k = static_cast<QKeyEvent *>(e);
        const int codigo = vb::VbKeyCode(k);
        if (codigo == 13 || codigo == 27) {
            keyPressEvent(k);
            return true;
        }
        CmbSearch_KeyDown(0, codigo, vb::VbShift(k));
        // Keys already acted on stop here, so an arrow moves the focus to the tree without also
        // changing the combo's entry. Other keys continue to the edit as normal typing.
        return codigo == 116 || codigo == 40 || codigo == 38 || codigo == 34 || codigo == 33;
    }
    return QDialog::eventFilter(o, e);
}

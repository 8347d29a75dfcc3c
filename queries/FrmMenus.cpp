/*
 * Builds a set of popup menus from a design table and turns the operator's choice into a text
 * answer. One shared instance is created on demand; its constructor makes the menus and actions,
 * indexes them by name and stores on the actions how they answer. Popup shows a menu, and the
 * chosen action runs Elige, which may write PRespuesta. Callers clear PRespuesta before Popup,
 * since dismissing the menu leaves the previous answer in place.
 */
#include "queries/FrmMenus.h"

#include <QAction>
#include <QMenu>
#include <memory>

namespace {
std::unique_ptr<FrmMenus> &Cargada()
{
    static std::unique_ptr<FrmMenus> forma;
    return forma;
}

constexpr const char *kAccion = "accion";
constexpr const char *kRespuesta = "respuesta";
constexpr const char *kOculta = "oculta";
constexpr const char *kEtiqueta = "Tag";

// Both maps are written and searched through this, which makes names case-insensitive.
QString Clave(const QString &nombre)
{
    return nombre.toCaseFolded();
}
} // namespace

FrmMenus &FrmMenus::Instancia()
{
    if (!Cargada())
        Cargada().reset(new FrmMenus);
    return *Cargada();
}

// Destroys the menus and actions with the form, including elements added by AgregaElemento, so
// pointers obtained earlier become invalid.
void FrmMenus::Descarga()
{
    Cargada().reset();
}

FrmMenus::FrmMenus()
{
    setObjectName(QStringLiteral("FrmMenus"));
    // Table order matters: a menu or submenu must precede its items, because the container is
    // looked up here and used without a null test.
    for (const Elemento &e : Diseno()) {
        const QString nombre = QString::fromUtf8(e.nombre);
        const QString titulo = QString::fromUtf8(e.titulo);
        if (e.accion == Accion::Menu) {
            auto *m = new QMenu(titulo, this);
            m->setObjectName(nombre);
            menus_[Clave(nombre)] = m;
            continue;
        }
        // An empty contenedor puts the item directly in its top-level menu; the pointer itself
        // must not be null.
        QMenu *dentro = Menu(QString::fromUtf8(*e.contenedor ? e.contenedor : e.menu));
        if (e.accion == Accion::Submenu) {
            QMenu *sub = dentro->addMenu(titulo);
            sub->setObjectName(nombre);
            sub->menuAction()->setObjectName(nombre);
            // Registered in both maps: as a menu that receives items, and as an item reachable
            // through its action.
            menus_[Clave(nombre)] = sub;
            items_[Clave(nombre)] = sub->menuAction();
            continue;
        }
        QAction *a = nombre == QLatin1String("-") ? dentro->addSeparator() : dentro->addAction(titulo);
        a->setVisible(!e.oculto);
        // Separators share the name "-", so they are not indexed and get no handler.
        if (nombre == QLatin1String("-"))
            continue;
        a->setObjectName(nombre);
        a->setProperty(kAccion, int(e.accion));
        a->setProperty(kRespuesta, QString::fromUtf8(e.respuesta));
        a->setProperty(kOculta, e.oculta);
        if (e.marcado) {
            a->setCheckable(true);
            a->setChecked(true);
        }
        // Array elements are kept as "name(index)"; "X(0)" is element 0.
        items_[Clave(nombre)] = a;
        connect(a, &QAction::triggered, this, [this, a] { Elige(a); });
    }
    PRespuesta.clear();
}

QMenu *FrmMenus::Menu(const QString &nombre) const
{
    const auto it = menus_.find(Clave(nombre));
    return it == menus_.end() ? nullptr : it->second;
}

QAction *FrmMenus::Item(const QString &nombre, int indice) const
{
    // Item("X") looks for "x(0)" first and then for plain "x".
    auto it = items_.find(Clave(nombre + QStringLiteral("(%1)").arg(indice)));
    if (it == items_.end() && indice == 0)
        it = items_.find(Clave(nombre));
    return it == items_.end() ? nullptr : it->second;
}

QAction *FrmMenus::AgregaElemento(const QString &arreglo, int indice, const QString &titulo, const QString &etiqueta)
{
    QAction *modelo = Item(arreglo, 0);
    if (!modelo || Item(arreglo, indice))
        return nullptr;
    // After the array's last element, inside the same menu.
    QAction *ultimo = modelo;
    // Stops at the first gap in the indexes: with 0, 1 and 3 present, the new action goes after 1.
    for (int i = 1; Item(arreglo, i); ++i)
        ultimo = Item(arreglo, i);
    QMenu *menu = qobject_cast<QMenu *>(modelo->parent());
    const QList<QAction *> acciones = menu->actions();
    const qsizetype pos = acciones.indexOf(ultimo);
    auto *a = new QAction(titulo, menu);
    menu->insertAction(pos + 1 < acciones.size() ? acciones[pos + 1] : nullptr, a);
    a->setObjectName(arreglo);
    // The keyword is not copied, so a new element answers usefully by its tag or its caption.
    a->setProperty(kAccion, modelo->property(kAccion));
    a->setProperty(kOculta, modelo->property(kOculta));
    a->setProperty(kEtiqueta, etiqueta);
    items_[Clave(arreglo + QStringLiteral("(%1)").arg(indice))] = a;
    connect(a, &QAction::triggered, this, [this, a] { Elige(a); });
    return a;
}

void FrmMenus::Popup(const QString &menu, const QPoint &punto)
{
    QMenu *m = Menu(menu);
    if (!m)
        return;
    QAction *elegido = MuestraMenu ? MuestraMenu(m, punto) : m->exec(punto);
    // A chooser that only names the item leaves its handler to run here.
    if (MuestraMenu && elegido)
        elegido->trigger();
}

void FrmMenus::Salir()
{
    hide();
}

void FrmMenus::Elige(QAction *item)
{
    switch (Accion(item->property(kAccion).toInt())) {
    case Accion::Respuesta:
        PRespuesta = item->property(kRespuesta).toString();
        break;
    case Accion::Vacia:
        PRespuesta.clear();
        break;
    case Accion::Etiqueta:
        PRespuesta = item->property(kEtiqueta).toString();
        break;
    case Accion::TituloRecortado:
        PRespuesta = item->text().trimmed();
        break;
    case Accion::Marca:
        // Triggering a checkable action toggles it first; without this, choosing an item already
        // checked would clear its mark.
        item->setChecked(true);
        PRespuesta = item->property(kRespuesta).toString();
        break;
    case Accion::SinAccion:
        return;
    // SinRespuesta lands here: the answer stays as it was, yet the form may still be hidden below.
    default:
        break;
    }
    if (item->property(kOculta).toBool())
        Salir();
}

#pragma once
// The popup menus shared by the windows. The form is never shown: a window
// empties PRespuesta, pops one of its top-level menus at the mouse (Popup)
// and reads PRespuesta afterwards; the chosen item's handler has set it to
// its keyword (empty: nothing or a cancelling item was chosen).
#include <QPoint>
#include <QString>
#include <QWidget>
#include <functional>
#include <map>
#include <vector>

class QAction;
class QMenu;

class FrmMenus : public QWidget {
    Q_OBJECT
public:
    enum class Accion {
        Menu,             // a top-level menu
        Submenu,          // an item holding items
        Respuesta,        // answers its keyword
        Vacia,            // answers an empty text
        SinRespuesta,     // leaves the answer (only hides the form)
        SinAccion,        // no handler
        Etiqueta,         // an array element answering its tag
        TituloRecortado,  // an array element answering its caption trimmed
        Marca,            // sets its own check mark and answers its keyword
    };
    struct Elemento {
        const char *menu;
        const char *contenedor;
        const char *nombre;
        const char *titulo;
        Accion accion;
        const char *respuesta;
        bool oculta;      // the item hides the form after answering
        bool oculto;      // the item starts hidden
        bool marcado;     // the item starts checked
    };
    // The menus and items as designed.
    static const std::vector<Elemento> &Diseno();

    // The loaded form (loaded on first use, PRespuesta empty).
    static FrmMenus &Instancia();
    // Unloads the form (the next use loads it afresh).
    static void Descarga();

    QString PRespuesta;

    // A top-level menu or submenu by name; an item by name (array elements
    // by name and index); nullptr when there is none.
    QMenu *Menu(const QString &nombre) const;
    QAction *Item(const QString &nombre, int indice = 0) const;
    // Loads a further element of an array (as VB's Load) after the last one,
    // with its caption and tag.
    QAction *AgregaElemento(const QString &arreglo, int indice, const QString &titulo, const QString &etiqueta);
    // Pops the menu at the point; returns when it closes (the chosen item's
    // handler has run).
    void Popup(const QString &menu, const QPoint &punto);
    void Salir();

    // How a popup is shown and answered: the Qt menu at the point by
    // default; tests install a chooser. Returns the chosen item or nullptr.
    static inline std::function<QAction *(QMenu *, const QPoint &)> MuestraMenu;

private:
    FrmMenus();
    void Elige(QAction *item);
    std::map<QString, QMenu *> menus_;
    std::map<QString, QAction *> items_;  // "nombre" or "nombre(i)", case-folded
};

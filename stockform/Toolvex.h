#pragma once
// The stock movement window's toolbar: one button per command, each
// delivering its command key text ("NUEVO", "GRABAR", "BORRAR", "CANCELAR",
// "CERRAR", "CONSULTAR", "PLANILLA", "REPORTE") through Event9. The window
// hands every key it previews to TeclaPresionada, which maps the function
// keys to the same commands.
//
// The members keep the dispatch ids the window addresses them by:
//   0x6003001B  TeclaPresionada(keyCode)
//   0x68030007  Disponible (the ready flag)
//   0x6803000A..0x68030011  availability of the commands (Habilitado)
//   0x68030012  Estilo (16-bit, set to 1 at load)
// Which command each availability id governs is this toolbar's choice:
//   0x6803000A NUEVO, 0x6803000B GRABAR, 0x6803000C BORRAR and CANCELAR,
//   0x6803000E CONSULTAR, 0x6803000F CERRAR, 0x68030010 PLANILLA,
//   0x68030011 REPORTE.
// Function keys: F2 GRABAR, F3 NUEVO, F4 BORRAR, F5 CONSULTAR, F6 PLANILLA,
// F7 REPORTE, F8 CANCELAR, F12 CERRAR. A key whose command is not available
// delivers nothing.
#include <QString>
#include <QWidget>
#include <map>

class QToolButton;

class Toolvex : public QWidget {
    Q_OBJECT
public:
    enum Miembro : int {
        TeclaMetodo = 0x6003001B,
        PropDisponible = 0x68030007,
        PropNuevo = 0x6803000A,
        PropGrabar = 0x6803000B,
        PropBorrar = 0x6803000C,
        PropConsultar = 0x6803000E,
        PropCerrar = 0x6803000F,
        PropPlanilla = 0x68030010,
        PropReporte = 0x68030011,
        PropEstilo = 0x68030012,
    };

    explicit Toolvex(QWidget *parent = nullptr);

    // 0x6003001B: a previewed key; a mapped function key raises its command.
    void TeclaPresionada(int KeyCode);

    // 0x68030007.
    bool Disponible() const { return disponible_; }
    void SetDisponible(bool v) { disponible_ = v; }
    // 0x6803000A .. 0x68030011 (0x6803000B saving, 0x6803000E lookup).
    bool Habilitado(int dispId) const;
    void SetHabilitado(int dispId, bool v);
    // 0x68030012.
    qint16 Estilo() const { return estilo_; }
    void SetEstilo(qint16 v) { estilo_ = v; }

    // The button of a command key ("GRABAR"); nullptr when none.
    QToolButton *Boton(const QString &Clave) const;
    // Raises the command as its button does, when it is available.
    void Pulsa(const QString &Clave);

signals:
    // The command event; the handler may change the key text.
    void Event9(QString &Clave);

private:
    struct Comando {
        QString clave;
        int dispId;
        int tecla;
        QToolButton *boton;
    };
    std::vector<Comando> comandos_;
    std::map<int, bool> habilitado_;
    bool disponible_ = true;
    qint16 estilo_ = 0;
};

#pragma once
// The list of the steps of a long operation: one row per step with a state
// icon and a state text, and a progress bar above. Shown without blocking;
// the caller adds steps and moves them through their states while it works,
// and the window stays until the operator closes it.
#include <QDialog>
#include <QHash>
#include <QIcon>
#include <QString>
#include <array>

class QLabel;
class QPushButton;
class PictureBox;
namespace vb {
class ListView;
}

class FrmStatus : public QDialog {
    Q_OBJECT
public:
    explicit FrmStatus(QWidget *parent = nullptr);

    enum Estado : qint16 { EnEspera = 1, EnEjecucion = 2, Inactivo = 3, Finalizado = 4, ConError = 5 };

    // The number of steps: the denominator of the progress (0 is taken as 1).
    qint16 pCanPasos = 0;

    QLabel *Label1 = nullptr;
    PictureBox *picProgreso = nullptr;
    vb::ListView *Lvw1 = nullptr;
    std::array<QIcon, 5> ImageList1;  // image n for state n
    QPushButton *CmdCerrar = nullptr;

    void Form_Load();
    // Adds a step "En Espera". A step text already listed starts the list
    // afresh with this step as its only row.
    void AgregarPaso(const QString &Paso);
    // Sets the state of the step with that exact text; finishing one (4)
    // draws the progress up to its row. An unknown text changes nothing.
    void StatusPaso(const QString &Paso, qint16 Status);
    // The step's text becomes `Nuevo` (its state kept): a step whose
    // outcome is told in its own line. False when no step has that text.
    bool RenombraPaso(const QString &Paso, const QString &Nuevo);
    void CmdCerrar_Click();

    // The caller works through the steps between these two calls. Closing
    // the window meanwhile (Escape, "Cerrar", the title bar) only hides it
    // and asks the caller to stop: the window stays alive until the caller
    // ends the run, which then closes it.
    void EmpiezaProceso();
    void TerminaProceso();
    // True when the operator closed the window during the run.
    bool Detenida() const { return detenida_; }

    // The state code of a step's icon (0 when the text is not listed).
    qint16 IconoPaso(const QString &Paso) const;
    // The percentage last drawn on the bar (0 before the first).
    double Progreso() const { return progreso_; }

protected:
    void closeEvent(QCloseEvent *e) override;
    void reject() override;

private:
    void Detiene();
    // Widens the "Paso" column to its longest text and the window with it
    // (never past the screen), so every step, an error's reason included,
    // reads whole.
    void AjustaAncho(const QString &Paso);
    void AjustaVentana();
    bool enCurso_ = false;
    bool detenida_ = false;
    // The row of a listed step, so that a file of many requests adds and
    // finds its steps in constant time; checked against the list on use.
    int FilaDe(const QString &Paso) const;
    QHash<QString, int> filas_;
    double progreso_ = 0;
};

#pragma once
// The progress notice window: a small borderless, semi-transparent window in
// the middle of the screen with up to three lines of text, a turning
// animation and, when the operation can be stopped, a Cancel button.
//
// The cancel state lives in the button's caption: "&Cancelar" means not
// cancelled, "Abortado" means cancelled. There is no other flag.
#include <QPixmap>
#include <QWidget>
#include <array>
#include <vector>

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

class Lbf_CtrlDisplay : public QWidget {
    Q_OBJECT
public:
    explicit Lbf_CtrlDisplay(QWidget *parent = nullptr);
    ~Lbf_CtrlDisplay() override;

    // The three lines (LblCtrol(0) to LblCtrol(2)).
    std::array<QLabel *, 3> LblCtrol{};
    // The current animation frame, at its own size.
    QLabel *Image1 = nullptr;
    // The same turning shown as a bar: its value is the frame on show.
    QProgressBar *BarraProgreso = nullptr;
    QPushButton *CmdDisplayCancelar = nullptr;
    // Twelve frames of 32 x 32 pixels, numbered 1 to 12 (index 0 unused).
    std::vector<QPixmap> ImageList1;
    QTimer *Timer1 = nullptr;

    // Frame counter: 0 when the window loads, 1..12 while it runs.
    qint16 Contador() const { return contador_; }
    // The frame Image1 shows (1..12).
    int FrameVisible() const { return frame_; }

    // Topmost (True) or back in the normal order; keeps place and size, shows
    // the window without activating it.
    void SiempreVisible(bool valor);

    // Event handlers, public so callers and tests run them as the window does.
    void Form_Load();
    void Timer1_Timer();
    void CmdDisplayCancelar_Click();

    // The window's alpha (200 of 255: the desktop shows faintly through).
    static constexpr int Alfa = 200;
    // The window's size in twips.
    static constexpr int AnchoTwips = 7845;
    static constexpr int AltoTwips = 2790;

private:
    void MuestraFrame(int n);
    qint16 contador_ = 0;
    int frame_ = 0;
};

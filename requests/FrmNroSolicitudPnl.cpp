/*
 * Splits a voucher number over three boxes, lets the operator edit it and joins it again on Ok.
 * Muestra loads the boxes the first time and runs the dialog modally; cmdOk_Click pads the branch
 * and number and writes NroSolCpra before closing. Positions are given in twips, and Acomoda
 * recomputes them from fixed design values at construction and on each show. An event filter on
 * the boxes hands key presses to txtFields_KeyDown so that Enter can move the focus.
 */
#include "requests/FrmNroSolicitudPnl.h"

#include "briscanet2/BriscaNet2.h"
#include "vb/VbControls.h"
#include "vb/ui.h"

#include <algorithm>

#include <QFrame>
#include <QShowEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

FrmNroSolicitudPnl::FrmNroSolicitudPnl(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmNroSolicitudPnl"));
    setWindowTitle(QStringLiteral("Nro de Solicitud"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // Sized only: a dialog that was not placed opens centred over its window.
    vb::SetWidth(this, 4680);
    vb::SetHeight(this, 1050);
    setFixedSize(size());

    Label1 = vb::Declare(new QLabel(QStringLiteral("Ingrese el número de la Solicitud que desea imprimir:"), this),
                         QStringLiteral("Label1"));
    // Set before Acomoda measures the prompt, since bold text is usually wider.
    QFont negrita = Label1->font();
    negrita.setBold(true);
    Label1->setFont(negrita);
    vb::Move(Label1, 120, 60, 4440, 255);

    marco_ = vb::Declare(new QFrame(this), QStringLiteral("Frame1"), QStringLiteral("Frame"));
    QFrame *marco = marco_;
    vb::Move(marco, 120, 300, 4440, 600);
    lblTitulo_2 = vb::Declare(new QLabel(QStringLiteral("Nº de Solicitud:"), marco), QStringLiteral("lblTitulo"),
                              QStringLiteral("Label"), QString(), 2);
    vb::Move(lblTitulo_2, 60, 200, 1260, 255);
    struct Def {
        const char *campo;
        int largo, left, width;
    };
    // The left positions are repeated in Acomoda, in the same order; change both together.
    const Def cajas[] = {{"SUCURSAL", 4, 1380, 600}, {"NUMERO", 8, 2040, 1080}, {"LETRA", 1, 3180, 330}};
    for (int i = 0; i < 3; ++i) {
        auto *t = vb::Declare(new QLineEdit(marco), QStringLiteral("TxtFields"), QStringLiteral("TextBox"),
                              QString::fromLatin1(cajas[i].campo), i);
        vb::SetMaxLength(t, cajas[i].largo);
        vb::Move(t, cajas[i].left, 180, cajas[i].width, 285);
        t->installEventFilter(this);
        TxtFields.push_back(t);
    }
    cmdOk = vb::Declare(new QPushButton(QStringLiteral("Ok"), marco), QStringLiteral("cmdOk"));
    vb::Move(cmdOk, 3600, 150, 720, 345);
    cmdOk->setAutoDefault(false);
    connect(cmdOk, &QPushButton::clicked, this, [this] { cmdOk_Click(); });
    setTabOrder(TxtFields[0], TxtFields[1]);
    setTabOrder(TxtFields[1], TxtFields[2]);
    setTabOrder(TxtFields[2], cmdOk);
    Acomoda();
}

void FrmNroSolicitudPnl::Acomoda()
{
    // The designed places in twips, widened where the texts need more room
    // at the font in use; the order of the controls stays.
    const auto necesita = [](QWidget *w, const QString &texto) {
        return vb::PixelsToTwipsX(w->fontMetrics().horizontalAdvance(texto) + 8);
    };
    // If the title needs 1500 twips, corre is 240: the boxes go to 1620, 2280 and 3420, Ok to
    // 3840, and with Ok 720 wide the frame becomes 4680 and the window 4920, given a prompt that
    // fits. Starting from the design values keeps repeated calls from adding up.
    const int titulo = std::max(1260, necesita(lblTitulo_2, lblTitulo_2->text()));
    const int corre = titulo - 1260;
    vb::SetWidth(lblTitulo_2, titulo);
    const int lefts[] = {1380, 2040, 3180};
    for (size_t i = 0; i < TxtFields.size(); ++i)
        vb::SetLeft(TxtFields[i], lefts[i] + corre);
    vb::SetLeft(cmdOk, 3600 + corre);
    vb::SetWidth(cmdOk, std::max(720, necesita(cmdOk, cmdOk->text()) + 120));
    const int marco = std::max(4440 + corre, vb::Left(cmdOk) + vb::Width(cmdOk) + 120);
    // A long prompt can widen the window beyond what the frame's contents need.
    const int ancho = std::max(marco, necesita(Label1, Label1->text()));
    vb::SetWidth(marco_, ancho);
    vb::SetWidth(Label1, ancho);
    setFixedSize(vb::TwipsToPixelsX(ancho + 240), vb::TwipsToPixelsY(1050));
}

void FrmNroSolicitudPnl::showEvent(QShowEvent *e)
{
    // The caller may have given its own prompt.
    Acomoda();
    QDialog::showEvent(e);
}

QLineEdit *FrmNroSolicitudPnl::Caja(const QString &campo) const
{
    const std::vector<QWidget *> cajas(TxtFields.begin(), TxtFields.end());
    const int i = BriscaNet2::Controles().IndiceCampo(campo, cajas);
    return i >= 0 && i < int(TxtFields.size()) ? TxtFields[size_t(i)] : nullptr;
}

void FrmNroSolicitudPnl::Form_Load()
{
    cargado_ = true;
    // "001200000345A" is split into "0012", "00000345" and "A". With a shorter text, mid returns
    // what is there, so later boxes may be empty.
    Caja(QStringLiteral("sucursal"))->setText(NroSolCpra.mid(0, 4));
    Caja(QStringLiteral("numero"))->setText(NroSolCpra.mid(4, 8));
    Caja(QStringLiteral("Letra"))->setText(NroSolCpra.mid(12, 1));
}

void FrmNroSolicitudPnl::Muestra()
{
    // Once loaded, a new NroSolCpra reaches the boxes only if Form_Load is called again.
    if (!cargado_)
        Form_Load();
    ui::ShowModal(this);
}

QString FrmNroSolicitudPnl::Rellena(const QString &texto, int ancho)
{
    const QString t = texto.trimmed();
    if (t.isEmpty())
        return texto;
    // isDigit also accepts digits of other scripts; the 127 limit restricts padding to ASCII
    // digits.
    for (const QChar c : t)
        if (!c.isDigit() || c.unicode() > 127)
            return texto;
    // "12" with width 4 becomes "0012"; a text longer than the width is kept whole.
    return t.rightJustified(ancho, QLatin1Char('0'));
}

void FrmNroSolicitudPnl::cmdOk_Click()
{
    // The letter is joined as typed. An empty or non-numeric box is not padded, so the result can
    // be shorter than 13 characters.
    NroSolCpra = Rellena(Caja(QStringLiteral("sucursal"))->text(), 4) +
                 Rellena(Caja(QStringLiteral("numero"))->text(), 8) + Caja(QStringLiteral("letra"))->text();
    hide();
    accept();
}

void FrmNroSolicitudPnl::txtFields_KeyDown(int, int &KeyCode, int)
{
    // KeyCode goes by reference and comes back as zero when the key was used to move on.
    BriscaNet2::Controles().PasaAlSiguiente(KeyCode);
}

bool FrmNroSolicitudPnl::eventFilter(QObject *obj, QEvent *e)
{
    if (e->type() == QEvent::KeyPress) {
        for (size_t i = 0; i < TxtFields.size(); ++i) {
            if (obj != TxtFields[i])
                continue;
            auto *k = static_cast<QKeyEvent *>(e);
            int tecla = k->key();
            txtFields_KeyDown(int(i), tecla, int(k->modifiers()));
            if (tecla == 0)
                return true;  // Enter moved the focus on; the box does not act on it
        }
    }
    return QDialog::eventFilter(obj, e);
}

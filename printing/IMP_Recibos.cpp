/*
 * Turns the totals of a staged receipt into the text formulas its report reads. ArmaFormulasRecibo
 * formats the amounts with Monto, spells the means-of-payment total in words and appends name =
 * 'value' entries to the caller's list. The last entry is worked out here from the other totals,
 * and its name depends on the receipt type.
 */
#include "printing/IMP_Recibos.h"

#include "printing/ModGlobal_ImporteEnLetras.h"

#include "briscanet2/BriscaNet2.h"
#include "shell/ModGlobal_Formatos.h"
#include "vb/Regional.h"

namespace IMP_Recibos {

namespace {

QString Monto(vb::Currency c)
{
    return ModGlobal::FmtMoneda(c.toPlainString(), 2, true);
}

// The money value as text, with the regional decimal separator.
QString ComoTexto(vb::Currency c)
{
    return c.toPlainString().replace(QLatin1Char('.'), regional::Current().decimal);
}

QString TipoTitulo(const QString &texto)
{
    QString r = texto.toLower();
    bool inicio = true;
    // A letter is raised at the start of the text or right after white space: CIEN PESOS becomes
    // Cien Pesos. Any other character ends the chance, so in 1a the letter stays small.
    for (QChar &c : r) {
        if (inicio && c.isLetter())
            c = c.toUpper();
        inicio = c.isSpace();
    }
    return r;
}

} // namespace

void ArmaFormulasRecibo(const TotalesRecibo &t, const QString &Tc, QStringList &Formulas)
{
    auto agrega = [&Formulas](const QString &nombre, const QString &valor) {
        Formulas << nombre + QStringLiteral(" = '") + valor + QStringLiteral("'");
    };
    agrega(QStringLiteral("Prm_ImporteCpte"), Monto(t.totImporteCpte));
    agrega(QStringLiteral("Prm_ImporteAplicado"), Monto(t.totAplicado).replace(QLatin1Char(','), QLatin1Char('.')));
    agrega(QStringLiteral("Prm_ImporteSaldo"), Monto(t.totSaldo));
    agrega(QStringLiteral("Prm_ImporteEnLetras"),
           TipoTitulo(ModGlobal::ImporteEnLetras(ComoTexto(t.totMediosPago), 0, QStringLiteral(" Pesos "))));
    agrega(QStringLiteral("Prm_ImporteMP"), Monto(t.totMediosPago));
    agrega(QStringLiteral("Prm_RetGanancias"), Monto(t.totRetGan));
    agrega(QStringLiteral("Prm_RetIVA"), Monto(t.totRetIVA + t.totRetIVA2));
    agrega(QStringLiteral("Prm_RetIBrtos"), Monto(t.totRetIB));
    agrega(QStringLiteral("Prm_RetSUSS"), Monto(t.totRetSUSS));
    agrega(QStringLiteral("Prm_DescuentosOtorgados"), Monto(t.totDescuentos));
    // The report engine takes a formula's value between its first and last
    // quote as it stands, so a quote typed in the concept prints as typed.
    agrega(QStringLiteral("Prm_Concepto"), BriscaNet2::Funciones().LimpiaTexto(t.sConcepto));

    // What was paid, discounted and withheld beyond the applied amount: 100 in payments, 20
    // withheld and 90 applied leave 30.
    const vb::Currency anticipo = t.totMediosPago + t.totDescuentos + t.totRetGan + t.totRetIB + t.totRetIVA +
                                  t.totRetIVA2 + t.totRetSUSS - t.totAplicado;
    // CB types print this figure whatever its sign; the others print 0 unless it is positive.
    if (Tc.left(2).compare(QStringLiteral("CB"), Qt::CaseInsensitive) == 0)
        Formulas << QStringLiteral("TOTAL =  '") + Monto(anticipo) + QStringLiteral("'");
    else if (anticipo > vb::Currency())
        Formulas << QStringLiteral("Anticipo =  '") + Monto(anticipo) + QStringLiteral("'");
    else
        Formulas << QStringLiteral("Anticipo =  '0'");
}

} // namespace IMP_Recibos

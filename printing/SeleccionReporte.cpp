#include "printing/SeleccionReporte.h"

#include "db/DB_Dll_Text.h"
#include "vb/VbError.h"

#include <QRegularExpression>

namespace printing {

namespace {

struct Token {
    enum Tipo { Campo, Texto, Numero, Operador, AbreParen, CierraParen, Palabra, Fin } tipo = Fin;
    QString texto;   // field "T.F", literal text, number, operator or keyword (upper case)
};

[[noreturn]] void Falla(const QString &seleccion, const QString &detalle)
{
    throw vb::Error(vb::ErrInvalidCall,
                    QStringLiteral("Fórmula de selección no válida (%1): %2").arg(detalle, seleccion),
                    QStringLiteral("ClsReporte"));
}

QList<Token> Tokens(const QString &s)
{
    QList<Token> out;
    int i = 0;
    const int n = s.size();
    while (i < n) {
        const QChar c = s[i];
        if (c.isSpace()) {
            ++i;
        } else if (c == QLatin1Char('{')) {
            const int fin = s.indexOf(QLatin1Char('}'), i);
            if (fin < 0)
                Falla(s, QStringLiteral("falta '}'"));
            out.append({Token::Campo, s.mid(i + 1, fin - i - 1).trimmed()});
            i = fin + 1;
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // A quote written twice inside the literal stands for one.
            QString valor;
            int j = i + 1;
            for (;;) {
                if (j >= n)
                    Falla(s, QStringLiteral("texto sin cerrar"));
                if (s[j] == c) {
                    if (j + 1 < n && s[j + 1] == c) {
                        valor += c;
                        j += 2;
                        continue;
                    }
                    break;
                }
                valor += s[j++];
            }
            out.append({Token::Texto, valor});
            i = j + 1;
        } else if (c.isDigit() || ((c == QLatin1Char('-') || c == QLatin1Char('.')) && i + 1 < n && s[i + 1].isDigit())) {
            int j = i + 1;
            while (j < n && (s[j].isDigit() || s[j] == QLatin1Char('.')))
                ++j;
            out.append({Token::Numero, s.mid(i, j - i)});
            i = j;
        } else if (c == QLatin1Char('(')) {
            out.append({Token::AbreParen, QStringLiteral("(")});
            ++i;
        } else if (c == QLatin1Char(')')) {
            out.append({Token::CierraParen, QStringLiteral(")")});
            ++i;
        } else if (QStringLiteral("=<>").contains(c)) {
            QString op(c);
            if (i + 1 < n && (s.mid(i, 2) == QLatin1String("<>") || s.mid(i, 2) == QLatin1String("<=")
                              || s.mid(i, 2) == QLatin1String(">=")))
                op = s.mid(i, 2);
            out.append({Token::Operador, op});
            i += op.size();
        } else if (c.isLetter()) {
            int j = i;
            while (j < n && (s[j].isLetterOrNumber() || s[j] == QLatin1Char('_')))
                ++j;
            out.append({Token::Palabra, s.mid(i, j - i).toUpper()});
            i = j;
        } else {
            Falla(s, QStringLiteral("carácter '%1'").arg(c));
        }
    }
    out.append({Token::Fin, QString()});
    return out;
}

class Traductor {
public:
    Traductor(const QString &seleccion, const ColumnaDe &columna)
        : s_(seleccion), tokens_(Tokens(seleccion)), columna_(columna) {}

    QString Traduce()
    {
        if (Actual().tipo == Token::Fin)
            return QString();
        const QString sql = O();
        if (Actual().tipo != Token::Fin)
            Falla(s_, QStringLiteral("sobra '%1'").arg(Actual().texto));
        return sql;
    }

private:
    const Token &Actual() const { return tokens_[pos_]; }
    bool EsPalabra(const char *p) const { return Actual().tipo == Token::Palabra && Actual().texto == QLatin1String(p); }

    QString O()
    {
        QString sql = Y();
        while (EsPalabra("OR")) {
            ++pos_;
            sql += QStringLiteral(" OR ") + Y();
        }
        return sql;
    }
    QString Y()
    {
        QString sql = No();
        while (EsPalabra("AND")) {
            ++pos_;
            sql += QStringLiteral(" AND ") + No();
        }
        return sql;
    }
    QString No()
    {
        if (EsPalabra("NOT")) {
            ++pos_;
            return QStringLiteral("NOT ") + No();
        }
        if (Actual().tipo == Token::AbreParen) {
            ++pos_;
            const QString dentro = O();
            if (Actual().tipo != Token::CierraParen)
                Falla(s_, QStringLiteral("falta ')'"));
            ++pos_;
            return QLatin1Char('(') + dentro + QLatin1Char(')');
        }
        const QString izquierda = Operando();
        if (Actual().tipo != Token::Operador)
            Falla(s_, QStringLiteral("falta la comparación"));
        const QString op = Actual().texto;
        ++pos_;
        return izquierda + QLatin1Char(' ') + op + QLatin1Char(' ') + Operando();
    }
    QString Operando()
    {
        const Token t = Actual();
        ++pos_;
        switch (t.tipo) {
        case Token::Campo: {
            const int punto = t.texto.indexOf(QLatin1Char('.'));
            if (punto <= 0)
                Falla(s_, QStringLiteral("campo {%1}").arg(t.texto));
            return columna_(t.texto.left(punto).trimmed(), t.texto.mid(punto + 1).trimmed());
        }
        case Token::Texto:
            return QLatin1Char('\'') + dbtext::DoblaComillas(t.texto) + QLatin1Char('\'');
        case Token::Numero:
            if (!QRegularExpression(QStringLiteral("^-?\\d*\\.?\\d+$")).match(t.texto).hasMatch())
                Falla(s_, QStringLiteral("número %1").arg(t.texto));
            return t.texto;
        case Token::Palabra:
            if (t.texto == QLatin1String("TRUE"))
                return QStringLiteral("1");
            if (t.texto == QLatin1String("FALSE"))
                return QStringLiteral("0");
            break;
        default:
            break;
        }
        Falla(s_, t.tipo == Token::Fin ? QStringLiteral("termina antes de tiempo") : QStringLiteral("'%1'").arg(t.texto));
    }

    QString s_;
    QList<Token> tokens_;
    ColumnaDe columna_;
    int pos_ = 0;
};

} // namespace

QString SeleccionASql(const QString &seleccion, const ColumnaDe &columna)
{
    return Traductor(seleccion, columna).Traduce();
}

QString OrdenASql(const QStringList &camposOrden, const ColumnaDe &columna)
{
    QStringList partes;
    static const QRegularExpression campo(QStringLiteral("^([+-]?)\\s*\\{([^.}]+)\\.([^}]+)\\}$"));
    for (const QString &c : camposOrden) {
        const QString t = c.trimmed();
        if (t.isEmpty())
            continue;
        const auto m = campo.match(t);
        if (!m.hasMatch())
            Falla(t, QStringLiteral("campo de orden"));
        partes << columna(m.captured(2).trimmed(), m.captured(3).trimmed())
                      + (m.captured(1) == QLatin1String("-") ? QStringLiteral(" DESC") : QStringLiteral(" ASC"));
    }
    return partes.join(QStringLiteral(", "));
}

} // namespace printing

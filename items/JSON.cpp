/*
 * Turns loosely written JSON text into a tree of Valor nodes by recursive descent, keeping numbers
 * as exact decimals. LeeTexto clears the error text and starts the object or array reader, which
 * calls LeeValor for each member; that one chooses a reader by the first character and may enter a
 * container one level deeper. All readers share one position by reference, counted from 1.
 * Containers catch the vb::Error of a member, note it and return what they have so far.
 * ErroresLectura is a global, so it must be looked at before the next reading, and two readings
 * must not run at once.
 */
#include "items/JSON.h"

#include "items/cStringBuilder.h"
#include "vb/VbError.h"

namespace JSON {

QString ErroresLectura;

namespace {

const QString CrLf = QStringLiteral("\r\n");
// The largest 96-bit whole number, 79228162514264337593543950335. The 128-bit type leaves room to
// work next to it without overflowing.
constexpr __int128 Limite96 = (__int128(1) << 96) - 1;

[[noreturn]] void NoConvierte()
{
    throw vb::Error(vb::ErrTypeMismatch, QStringLiteral("Type mismatch"));
}

[[noreturn]] void Desborde()
{
    throw vb::Error(vb::ErrOverflow, QStringLiteral("Overflow"));
}

// Gives a null character outside the text. That matches no bracket or quote, but the text itself
// may contain one, so the end is tested with Dentro.
QChar Car(const QString &t, int pos)
{
    return pos >= 1 && pos <= t.size() ? t.at(pos - 1) : QChar();
}

bool Dentro(const QString &t, int pos) { return pos >= 1 && pos <= t.size(); }

// A position past the end gives an empty text, so error lines can be built wherever the reader
// stopped.
QString Resto(const QString &t, int pos) { return pos >= 1 ? t.mid(pos - 1) : t; }
QString Proximos20(const QString &t, int pos) { return Resto(t, pos).left(20); }

void Anota(const QString &linea) { ErroresLectura += linea + CrLf; }

// Moves on by n without leaving the text further than one past its end.
void Avanza(const QString &t, int &pos, int n) { pos = std::min<qsizetype>(pos + n, t.size() + 1); }

// One shared object that lives as long as the program, so lookups can return a reference to it.
// Chained lookups through a missing key therefore end in the empty value.
const Valor &Vacio()
{
    static const Valor v;
    return v;
}

} // namespace

// ---- Decimal ----------------------------------------------------------------

Decimal ADecimal(const QString &texto)
{
    const QString s = texto.trimmed();
    int i = 0;
    bool negativo = false;
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-'))
        negativo = s[i++] == u'-';
    // Digits gather here as one whole number while escala counts those after the point: -12.50
    // becomes 1250 with scale 2, and leaves the function as -125 with scale 1.
    __int128 m = 0;
    int escala = 0, digitos = 0;
    bool punto = false, recortado = false;
    for (; i < s.size(); ++i) {
        const QChar c = s[i];
        // A second point is not taken here. It ends the loop below and is then refused, because
        // only an exponent may follow the digits.
        if (c == u'.' && !punto) {
            punto = true;
            continue;
        }
        // isDigit also accepts digits of other scripts; the second test limits them to 0 to 9.
        if (!c.isDigit() || c.unicode() > '9')
            break;
        ++digitos;
        const int d = c.unicode() - '0';
        // Beyond 28 decimals or 96 bits the fraction is dropped, rounding
        // half away from zero as the platform's conversion does.
        if (m > (Limite96 - d) / 10 || (punto && escala >= 28)) {
            // A digit before the point cannot be dropped without changing the size of the number,
            // so there it is an overflow.
            if (!punto)
                Desborde();
            // Only the first dropped digit decides the rounding; those after it are ignored.
            if (!recortado && d >= 5)
                ++m;
            recortado = true;
            continue;
        }
        if (recortado)
            continue;
        m = m * 10 + d;
        if (punto)
            ++escala;
    }
    // Catches an empty text, a lone sign and a lone point. LeeNumero relies on this to refuse a
    // value that starts with no numeric character.
    if (digitos == 0)
        NoConvierte();
    if (i < s.size()) {
        if (s[i] != u'e' && s[i] != u'E')
            NoConvierte();
        ++i;
        bool expNeg = false;
        if (i < s.size() && (s[i] == u'+' || s[i] == u'-'))
            expNeg = s[i++] == u'-';
        if (i >= s.size())
            NoConvierte();
        int exp = 0;
        for (; i < s.size(); ++i) {
            if (!s[i].isDigit() || s[i].unicode() > '9')
                NoConvierte();
            // The cap keeps a very long exponent from overflowing the int and bounds the loops
            // below. At 1000 it is already far beyond what 96 bits or 28 decimals can hold.
            exp = std::min(exp * 10 + (s[i].unicode() - '0'), 1000);
        }
        // A negative exponent only moves the point: 5e-3 keeps 5 and gets scale 3, that is 0.005.
        if (expNeg) {
            escala += exp;
        } else {
            // A positive exponent uses up the decimals first and multiplies only by what is left.
            // 1.25e3 goes from scale 2 to 0 and then from 125 to 1250.
            while (exp > 0 && escala > 0) {
                --escala;
                --exp;
            }
            for (; exp > 0; --exp) {
                if (m > Limite96 / 10)
                    Desborde();
                m *= 10;
            }
        }
        // Brings the scale back to 28 one digit at a time, so a tiny number such as 1e-1000 ends
        // as zero.
        for (; escala > 28; --escala) {
            const int resto = int(m % 10);
            m = m / 10 + (resto >= 5 ? 1 : 0);
        }
    }
    Decimal d;
    // The sign is applied last because the limits above are checked against the bare magnitude.
    d.Mantisa = negativo ? -m : m;
    d.Escala = escala;
    // Trailing zeros go so that equal numbers have equal fields, which the member-by-member
    // comparison needs: 1.50 and 1.5 both end as 15 with scale 1.
    while (d.Escala > 0 && d.Mantisa % 10 == 0) {
        d.Mantisa /= 10;
        --d.Escala;
    }
    if (d.Mantisa == 0)
        d.Escala = 0;
    return d;
}

QString Decimal::Texto() const
{
    __int128 m = Mantisa < 0 ? -Mantisa : Mantisa;
    QString digitos;
    // The body runs once even for zero, which gives "0" and not an empty text.
    do {
        digitos.prepend(QChar(u'0' + int(m % 10)));
        m /= 10;
    } while (m > 0);
    if (Escala > 0) {
        // Pads until there is one digit more than the scale, so one is left before the point: 5
        // with scale 3 becomes 0005 and then 0.005.
        while (digitos.size() <= Escala)
            digitos.prepend(u'0');
        digitos.insert(digitos.size() - Escala, u'.');
    }
    return Mantisa < 0 ? QLatin1Char('-') + digitos : digitos;
}

// The result is the nearest a binary fraction gets through repeated division, so Texto is the one
// to use where exact decimals matter.
double Decimal::ToDouble() const
{
    double v = double(Mantisa);
    for (int i = 0; i < Escala; ++i)
        v /= 10;
    return v;
}

// ---- Valor ------------------------------------------------------------------

bool Valor::Existe(const QString &clave) const
{
    // A linear search that also serves the other kinds of value: they have no pairs, so the answer
    // is false.
    for (const auto &p : pares)
        if (p.first == clave)
            return true;
    return false;
}

// The reference points into this value and is good only while its pairs are unchanged.
const Valor &Valor::operator[](const QString &clave) const
{
    for (const auto &p : pares)
        if (p.first == clave)
            return p.second;
    return Vacio();
}

const Valor &Valor::Elemento(int posicion) const
{
    if (tipo != Tipo::Lista || posicion < 1 || posicion > int(elementos.size()))
        return Vacio();
    return elementos[size_t(posicion - 1)];
}

QString Valor::ATexto() const
{
    switch (tipo) {
    case Tipo::Vacio:
        return QString();
    case Tipo::Texto:
        return texto;
    case Tipo::Numero:
        return numero.Texto();
    case Tipo::Booleano:
        // Booleans come out as Spanish words, not as JSON's true and false, so callers comparing
        // the text must expect those.
        return booleano ? QStringLiteral("Verdadero") : QStringLiteral("Falso");
    case Tipo::Nulo:
        throw vb::Error(94, QStringLiteral("Invalid use of Null"));
    default:
        NoConvierte();
    }
}

// ---- Reading ----------------------------------------------------------------

std::optional<Valor> LeeTexto(const QString &texto)
{
    ErroresLectura.clear();
    int pos = 1;
    try {
        SaltaEspacios(texto, pos);
        // Only an object or an array may be outermost; an empty text or a bare value ends as
        // Invalid JSON. What follows the closing bracket is not read.
        const QChar c = Car(texto, pos);
        if (c == u'{')
            return LeeObjeto(texto, pos);
        if (c == u'[')
            return LeeArreglo(texto, pos);
        ErroresLectura = QStringLiteral("Invalid JSON");
    } catch (...) {
    }
    return std::nullopt;
}

void SaltaEspacios(const QString &t, int &pos)
{
    bool s = false, c = false, b = false;
    while (Dentro(t, pos)) {
        const QChar ch = Car(t, pos);
        if (ch == u'\t' || ch == u' ' || ch == u'(' || ch == u')') {
        } else if (ch == u'\r' || ch == u'\n') {
            // A line end closes a // comment but not a block.
            if (!b)
                s = c = false;
        } else if (ch == u'/') {
            if (s) {
                s = false;
                c = !b;
                if (b)
                    b = false;
            } else if (!b) {
                s = true;
                c = b = false;
            }
        } else if (ch == u'*') {
            if (s) {
                s = false;
                c = b = true;
            } else {
                s = true;
            }
        } else if (!c) {
            // The first character that belongs to a token stops the skipping, and the position
            // stays on it for the caller.
            return;
        }
        ++pos;
    }
}

Valor LeeValor(const QString &t, int &pos, int profundidad)
{
    SaltaEspacios(t, pos);
    const QChar c = Car(t, pos);
    // The outermost container has depth 0, so 200 levels inside it are followed and the next one
    // is refused.
    if ((c == u'{' || c == u'[') && profundidad >= ProfundidadMaxima) {
        // Too deep to follow: the rest of the text is given up, and every
        // enclosing reader ends at the end of the text.
        Anota(QStringLiteral("Nesting too deep at position ") + QString::number(pos));
        pos = int(t.size()) + 1;
        return Valor();
    }
    if (c == u'{')
        return LeeObjeto(t, pos, profundidad + 1);
    if (c == u'[')
        return LeeArreglo(t, pos, profundidad + 1);
    if (c == u'"' || c == u'\'')
        return Valor::DeTexto(LeeCadena(t, pos));
    if (c == u't' || c == u'f')
        return Valor::DeBooleano(LeeBooleano(t, pos));
    if (c == u'n')
        return LeeNulo(t, pos);
    // Whatever starts like no other value is tried as a number, so an unknown word ends in the
    // type mismatch of ADecimal, which the enclosing container catches.
    return LeeNumero(t, pos);
}

Valor LeeObjeto(const QString &t, int &pos, int profundidad)
{
    Valor dic;
    dic.tipo = Valor::Tipo::Diccionario;
    SaltaEspacios(t, pos);
    if (Car(t, pos) != u'{') {
        Anota(QStringLiteral("Invalid Object at position ") + QString::number(pos) + QStringLiteral(" : ")
              + Resto(t, pos));
        return dic;
    }
    ++pos;
    for (;;) {
        SaltaEspacios(t, pos);
        const QChar c = Car(t, pos);
        if (c == u'}' && Dentro(t, pos)) {
            ++pos;
            return dic;
        }
        // The comma is optional: {"a":1 "b":2} gives both pairs.
        if (c == u',' && Dentro(t, pos)) {
            ++pos;
            SaltaEspacios(t, pos);
        } else if (!Dentro(t, pos)) {
            Anota(QStringLiteral("Missing '}': ") + t.right(20));
            return dic;
        }
        // Declared outside the try so that the error line can name the key being read.
        QString clave;
        try {
            clave = LeeClave(t, pos);
            Valor v = LeeValor(t, pos, profundidad);
            // A repeated key ends the object and the first value stays: {"a":1,"a":2,"b":3} gives
            // only a with 1.
            if (dic.Existe(clave))
                throw vb::Error(457, QStringLiteral("This key is already associated with an element of this collection"));
            dic.pares.emplace_back(clave, std::move(v));
        } catch (const vb::Error &e) {
            Anota(e.Description + QStringLiteral(": ") + clave);
            return dic;
        }
    }
}

Valor LeeArreglo(const QString &t, int &pos, int profundidad)
{
    Valor lista;
    lista.tipo = Valor::Tipo::Lista;
    SaltaEspacios(t, pos);
    if (Car(t, pos) != u'[') {
        Anota(QStringLiteral("Invalid Array at position ") + QString::number(pos) + QStringLiteral(" : ")
              + Proximos20(t, pos));
        return lista;
    }
    ++pos;
    for (;;) {
        SaltaEspacios(t, pos);
        const QChar c = Car(t, pos);
        if (c == u']' && Dentro(t, pos)) {
            ++pos;
            return lista;
        }
        if (c == u',' && Dentro(t, pos)) {
            ++pos;
            SaltaEspacios(t, pos);
        } else if (!Dentro(t, pos)) {
            Anota(QStringLiteral("Missing ']': ") + t.right(20));
            return lista;
        }
        const int antes = pos;
        try {
            lista.elementos.push_back(LeeValor(t, pos, profundidad));
        } catch (const vb::Error &e) {
            // Elements read before the failure are kept: [1,x] gives a list holding 1 and notes
            // the mismatch with up to 20 characters from where the reading stood.
            Anota(e.Description + QStringLiteral(": ") + Proximos20(t, pos));
            return lista;
        }
        // A rejected value leaves the position where it was; reading it again
        // would add it for ever, so the list ends there.
        if (pos == antes)
            return lista;
    }
}

QString LeeClave(const QString &t, int &pos)
{
    SaltaEspacios(t, pos);
    QString clave;
    // d and q tell whether a double or a single quote is open. A bare key opens neither and simply
    // runs to the colon. Blanks and line ends never become part of the key.
    bool d = false, q = false;
    while (Dentro(t, pos)) {
        const QChar c = Car(t, pos);
        if (c == u'"' || c == u'\'') {
            bool &bandera = c == u'"' ? d : q;
            bandera = !bandera;
            ++pos;
            if (!bandera) {
                SaltaEspacios(t, pos);
                // After a closing quote a colon must follow. It is only looked at here; the next
                // turn of the loop consumes it and returns the key.
                if (Car(t, pos) != u':' || !Dentro(t, pos)) {
                    Anota(QStringLiteral("Invalid Key at position ") + QString::number(pos)
                          + QStringLiteral(" : ") + clave);
                    return clave;
                }
            }
        } else if (c == u':') {
            ++pos;
            // A colon inside quotes belongs to the key, so "a:b" is read whole.
            if (!d && !q)
                return clave;
            clave += c;
        } else if (c == u'\r' || c == u'\n' || c == u'\t' || c == u' ') {
            ++pos;
        } else {
            clave += c;
            ++pos;
        }
    }
    return clave;
}

QString LeeCadena(const QString &t, int &pos)
{
    SaltaEspacios(t, pos);
    // The opening quote decides which one closes the string; the other kind is ordinary text
    // inside it.
    const QChar comilla = Car(t, pos);
    ++pos;
    cStringBuilder sb;
    while (Dentro(t, pos)) {
        const QChar c = Car(t, pos);
        if (c == u'\\') {
            ++pos;
            const QChar e = Car(t, pos);
            if (!Dentro(t, pos))
                break;
            if (e == u'"' || e == u'\\' || e == u'/' || e == u'\'') {
                sb.Append(QString(e));
                ++pos;
            } else if (e == u'b' || e == u'f' || e == u'n' || e == u'r' || e == u't') {
                const char16_t cod = e == u'b' ? 8 : e == u'f' ? 12 : e == u'n' ? 10 : e == u'r' ? 13 : 9;
                sb.Append(QString(QChar(cod)));
                ++pos;
            } else if (e == u'u') {
                ++pos;
                const QString hex = t.mid(pos - 1, 4);
                uint valor = 0;
                // Up to four hex digits build one UTF-16 unit, stopping at the first character
                // that is none: 00e9 gives 233. The position moves past four characters in either
                // case, or to the end of a shorter text.
                for (const QChar h : hex) {
                    const int dig = QStringLiteral("0123456789abcdef").indexOf(h.toLower());
                    if (dig < 0 || h.unicode() > 0x7f)
                        break;
                    valor = valor * 16 + uint(dig);
                }
                sb.Append(QString(QChar(char16_t(valor % 65536))));
                Avanza(t, pos, 4);
            }
            // Any other escape adds nothing: the character is read next as
            // an ordinary one.
        } else if (c == comilla) {
            ++pos;
            break;
        } else {
            sb.Append(QString(c));
            ++pos;
        }
    }
    // A string without its closing quote returns what was read. The position is then past the end,
    // so the enclosing container notes its missing bracket.
    return sb.toString();
}

Valor LeeNumero(const QString &t, int &pos)
{
    SaltaEspacios(t, pos);
    static const QString validos = QStringLiteral("+-0123456789.eE");
    QString numero;
    while (Dentro(t, pos)) {
        const QChar c = Car(t, pos);
        // Only gathers characters that can occur in a number; whether they form one is left to
        // ADecimal, which throws if not.
        if (!validos.contains(c))
            return Valor::DeNumero(ADecimal(numero));
        numero += c;
        ++pos;
    }
    // Reached when the text ends before anything closes the number, which may be cut short, so the
    // empty value stands in for it. [12 gives a list with one empty value and a note of the
    // missing bracket.
    return Valor();
}

bool LeeBooleano(const QString &t, int &pos)
{
    SaltaEspacios(t, pos);
    if (t.mid(pos - 1, 4) == QLatin1String("true")) {
        pos += 4;
        return true;
    }
    if (t.mid(pos - 1, 5) == QLatin1String("false")) {
        pos += 5;
        return false;
    }
    Anota(QStringLiteral("Invalid Boolean at position ") + QString::number(pos) + QStringLiteral(" : ")
          + Resto(t, pos));
    // This false looks like one that was read. Only the noted line and the unmoved position tell
    // them apart, and LeeArreglo uses the position to stop.
    return false;
}

Valor LeeNulo(const QString &t, int &pos)
{
    SaltaEspacios(t, pos);
    if (t.mid(pos - 1, 4) == QLatin1String("null")) {
        pos += 4;
        return Valor::Nulo();
    }
    Anota(QStringLiteral("Invalid null value at position ") + QString::number(pos) + QStringLiteral(" : ")
          + Resto(t, pos));
    // Gives the empty value and not a null, so ATexto returns an empty text for it where a real
    // null throws.
    return Valor();
}

} // namespace JSON

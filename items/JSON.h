#pragma once
// A lenient JSON reader for the master item web service's answers: it takes
// single-quoted strings, bare keys, comments and blanks or parentheses
// between tokens, never stops with an error, notes every problem in
// ErroresLectura and returns what it could read.
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace JSON {

// An exact decimal number: a 96-bit whole number with a power-of-ten scale
// from 0 to 28.
struct Decimal {
    __int128 Mantisa = 0;
    int Escala = 0;
    QString Texto() const; // "." as decimal separator, no trailing zeros
    double ToDouble() const;
    bool operator==(const Decimal &o) const = default;
};

// Text to decimal with "." as the separator whatever the regional settings,
// an optional sign and exponent. Throws vb::Error 13 for text that is no
// number and 6 for one beyond 96 bits.
Decimal ADecimal(const QString &texto);

class Valor {
public:
    enum class Tipo { Vacio, Nulo, Booleano, Numero, Texto, Diccionario, Lista };

    Tipo tipo = Tipo::Vacio;
    bool booleano = false;
    Decimal numero;
    QString texto;
    std::vector<std::pair<QString, Valor>> pares; // dictionary, in reading order
    std::vector<Valor> elementos;                 // list

    static Valor Nulo() { Valor v; v.tipo = Tipo::Nulo; return v; }
    static Valor DeBooleano(bool b) { Valor v; v.tipo = Tipo::Booleano; v.booleano = b; return v; }
    static Valor DeNumero(Decimal d) { Valor v; v.tipo = Tipo::Numero; v.numero = d; return v; }
    static Valor DeTexto(QString t) { Valor v; v.tipo = Tipo::Texto; v.texto = std::move(t); return v; }

    bool Existe(const QString &clave) const;
    // The value of a key (exact case); the empty value when it is not there.
    const Valor &operator[](const QString &clave) const;
    // A list's element counting from 1; the empty value beyond it.
    const Valor &Elemento(int posicion) const;
    int Cantidad() const { return tipo == Tipo::Lista ? int(elementos.size()) : int(pares.size()); }
    // The value as text: empty for the empty value; null, dictionaries and
    // lists do not convert (vb::Error 94 / 13).
    QString ATexto() const;
};

// The error text of the last reading; every problem adds one line ending
// with CR LF, except "Invalid JSON", which replaces it.
extern QString ErroresLectura;

// Nesting deeper than this ends the reading where it stands, so a hostile
// text cannot exhaust the stack.
inline constexpr int ProfundidadMaxima = 200;

// The entry: a dictionary or list, or nothing when the text holds neither.
std::optional<Valor> LeeTexto(const QString &texto);

// Inner readers; the position counts characters from 1 and moves past what
// was read.
Valor LeeObjeto(const QString &texto, int &pos, int profundidad = 0);
Valor LeeArreglo(const QString &texto, int &pos, int profundidad = 0);
Valor LeeValor(const QString &texto, int &pos, int profundidad = 0);
QString LeeCadena(const QString &texto, int &pos);
Valor LeeNumero(const QString &texto, int &pos);
bool LeeBooleano(const QString &texto, int &pos);
Valor LeeNulo(const QString &texto, int &pos);
QString LeeClave(const QString &texto, int &pos);
void SaltaEspacios(const QString &texto, int &pos);

} // namespace JSON

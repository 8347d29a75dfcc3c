// The lenient JSON reader: what it accepts, what it notes in its error text,
// and that hostile answers end with a clear result instead of a hang or a
// crash.
#include "items/JSON.h"
#include "vb/VbError.h"

#include <QLocale>
#include <gtest/gtest.h>

using JSON::Valor;

namespace {

// The tests feed literal texts to LeeTexto, mostly through Lee, and check two results: the
// optional Valor returned and the shared text JSON::ErroresLectura. No value at all is the outcome
// for a text such as hello; a value together with a filled error text means that reading went
// wrong somewhere but kept what it had. The error text belongs to the latest reading, so it has to
// be checked before the next call. ADecimal is also called directly, and there failures arrive as
// vb::Error instead of as notes.
std::optional<Valor> Lee(const char *texto) { return JSON::LeeTexto(QString::fromUtf8(texto)); }

TEST(Json, LenientFormsAreRead)
{
    struct Caso { const char *texto; const char *clave; const char *esperado; };
    // The second column is the key as it is stored, not as it is written: the blank inside "my
    // key" is dropped, so it is looked up as mykey. An unknown escape keeps its letter (\q gives
    // q), and numbers come back in plain form without trailing zeros, so 12.50 reads as 12.5 and
    // -3e2 as -300.
    const Caso casos[] = {
        {"{\"a\":\"x\"}", "a", "x"},
        {"// comment\n{\"a\":\"x\"}", "a", "x"},
        {"/* block\n comment */ {\"a\" : /*c*/ \"x\"}", "a", "x"},
        {"(\t{ \r\n 'a' : ('x') } )", "a", "x"},
        {"{'a':'x'}", "a", "x"},
        {"{a: 'x'}", "a", "x"},
        {"{\"my key\": 'x'}", "mykey", "x"},
        {"{\"a\":\"caf\\u00e9\"}", "a", "café"},
        {"{\"a\":\"x\\/y\\qz\\\"\\\\\"}", "a", "x/yqz\"\\"},
        {"{\"a\":\"1\\t2\\n\"}", "a", "1\t2\n"},
        {"{\"a\":'it\"s'}", "a", "it\"s"},
        {"{\"a\":1 \"b\":\"sin coma\"}", "b", "sin coma"},
        {"{\"a\":12.50}", "a", "12.5"},
        {"{\"a\":-3e2}", "a", "-300"},
        {"{\"a\":1.5E-3}", "a", "0.0015"},
        {"{\"a\":\"corta", "a", "corta"},
        {"{\"a\":\"x\"} basura", "a", "x"},
    };
    for (const auto &c : casos) {
        const auto r = Lee(c.texto);
        // ASSERT rather than EXPECT, because the next line dereferences the optional, which is
        // undefined when it is empty.
        ASSERT_TRUE(r.has_value()) << c.texto;
        EXPECT_EQ((*r)[QString::fromUtf8(c.clave)].ATexto(), QString::fromUtf8(c.esperado)) << c.texto;
    }
    const auto vacio = Lee("{}");
    ASSERT_TRUE(vacio);
    EXPECT_EQ(vacio->tipo, Valor::Tipo::Diccionario);
    EXPECT_EQ(vacio->Cantidad(), 0);
    // Covers only the reading of {}. The notes left by the table's texts are gone by now, since a
    // reading replaces them.
    EXPECT_TRUE(JSON::ErroresLectura.isEmpty());
}

TEST(Json, KindsOfValues)
{
    const auto r = Lee("{\"t\":true, \"f\":false, \"n\":null, \"l\":[1,'dos',[3]], \"o\":{\"x\":1}}");
    ASSERT_TRUE(r);
    EXPECT_TRUE(JSON::ErroresLectura.isEmpty()) << JSON::ErroresLectura.toStdString();
    EXPECT_EQ((*r)["t"].tipo, Valor::Tipo::Booleano);
    EXPECT_TRUE((*r)["t"].booleano);
    EXPECT_FALSE((*r)["f"].booleano);
    EXPECT_EQ((*r)["n"].tipo, Valor::Tipo::Nulo);
    const Valor &l = (*r)["l"];
    ASSERT_EQ(l.Cantidad(), 3);
    // Elemento counts from 1, so the three entries are 1 to 3 and the inner list's only entry is
    // Elemento(3).Elemento(1).
    EXPECT_EQ(l.Elemento(1).numero, JSON::ADecimal(QStringLiteral("1")));
    EXPECT_EQ(l.Elemento(2).ATexto(), QStringLiteral("dos"));
    EXPECT_EQ(l.Elemento(3).Elemento(1).ATexto(), QStringLiteral("3"));
    EXPECT_EQ((*r)["o"]["x"].ATexto(), QStringLiteral("1"));
    // Keys compare exactly; a missing one is the empty value, null does not
    // convert to text.
    EXPECT_EQ((*r)["T"].tipo, Valor::Tipo::Vacio);
    EXPECT_EQ((*r)["falta"].ATexto(), QString());
    EXPECT_THROW((*r)["n"].ATexto(), vb::Error);
}

TEST(Json, ProblemsAreNotedAndReadingGoesOn)
{
    auto r = Lee("hello");
    EXPECT_FALSE(r.has_value());
    EXPECT_EQ(JSON::ErroresLectura, QStringLiteral("Invalid JSON"));
    EXPECT_FALSE(Lee("   ").has_value());

    r = Lee("[1,2");
    ASSERT_TRUE(r);
    ASSERT_EQ(r->Cantidad(), 2);
    EXPECT_EQ(r->Elemento(1).ATexto(), QStringLiteral("1"));
    // The 2 is cut off by the end of the text: it still counts as an element, but an empty one,
    // while the 1 before the comma keeps its value.
    EXPECT_EQ(r->Elemento(2).tipo, Valor::Tipo::Vacio);
    EXPECT_EQ(JSON::ErroresLectura, QStringLiteral("Missing ']': [1,2\r\n"));

    // A repeated key ends its object with the pairs read before it.
    r = Lee("{\"a\":1,\"b\":2,\"a\":3,\"c\":4}");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->Cantidad(), 2);
    EXPECT_EQ((*r)["a"].ATexto(), QStringLiteral("1"));
    EXPECT_FALSE(r->Existe(QStringLiteral("c")));
    // Only the end of the note is compared: it must name the repeated key and close with CR LF.
    EXPECT_TRUE(JSON::ErroresLectura.endsWith(QStringLiteral(": a\r\n")));

    // A failing value ends only the inner object; the outer one reads on.
    r = Lee("{\"o\":{\"x\":1,\"y\":},\"z\":'fin'}");
    ASSERT_TRUE(r);
    EXPECT_EQ((*r)["o"]["x"].ATexto(), QStringLiteral("1"));
    EXPECT_FALSE((*r)["o"].Existe(QStringLiteral("y")));
    EXPECT_TRUE(JSON::ErroresLectura.contains(QStringLiteral("Type mismatch: y")));

    // Two bad literals in one object: finding both notes proves that reading went on to b after a
    // was rejected.
    r = Lee("{\"a\":nul, \"b\":tru}");
    ASSERT_TRUE(r);
    EXPECT_EQ((*r)["a"].tipo, Valor::Tipo::Vacio);
    // Positions count from 1: in {"a":nul the brace is 1, the key with its quotes 2 to 4, the
    // colon 5 and the n 6. The note then quotes the rest of the text from there.
    EXPECT_TRUE(JSON::ErroresLectura.startsWith(QStringLiteral("Invalid null value at position 6 : nul, \"b\":tru}\r\n")));
    EXPECT_TRUE(JSON::ErroresLectura.contains(QStringLiteral("Invalid Boolean at position")));

    r = Lee("{\"a\" x:1}");
    ASSERT_TRUE(r);
    // Position 6 is the x, found where the colon was due; the blank before it is 5.
    EXPECT_TRUE(JSON::ErroresLectura.startsWith(QStringLiteral("Invalid Key at position 6 : a\r\n")));

    r = Lee("{\"a\":1");
    ASSERT_TRUE(r);
    EXPECT_EQ(JSON::ErroresLectura, QStringLiteral("Missing '}': {\"a\":1\r\n"));

    // The error text starts again at every reading.
    Lee("{}");
    EXPECT_TRUE(JSON::ErroresLectura.isEmpty());
}

TEST(Json, NumbersUseThePointWhateverTheRegion)
{
    const QLocale antes;
    // Argentine Spanish writes the decimal comma and groups thousands with a point, so a reader
    // that followed the region would take 1.250 as 1250.
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Argentina));
    const auto r = Lee("{\"a\":1.250, \"b\":1,5}");
    // The default locale is shared by the whole process. It is put back before the first ASSERT,
    // which could leave the test early and hand the Argentine one to later tests.
    QLocale::setDefault(antes);
    ASSERT_TRUE(r);
    EXPECT_EQ((*r)["a"].ATexto(), QStringLiteral("1.25"));
    EXPECT_DOUBLE_EQ((*r)["a"].numero.ToDouble(), 1.25);
    // The comma ends the number and separates pairs, so b is 1 and not 1.5.
    EXPECT_EQ((*r)["b"].ATexto(), QStringLiteral("1"));

    struct Caso { const char *texto; long error; };
    // Malformed texts give a type mismatch, the empty one included. The row of nines and 1e40 are
    // well formed but larger than the decimal type can hold, so they give an overflow.
    const Caso malos[] = {{"", vb::ErrTypeMismatch}, {"-", vb::ErrTypeMismatch}, {"1e", vb::ErrTypeMismatch},
                          {"1-2", vb::ErrTypeMismatch}, {"1.2.3", vb::ErrTypeMismatch},
                          {"99999999999999999999999999999", vb::ErrOverflow}, {"1e40", vb::ErrOverflow}};
    for (const auto &c : malos) {
        try {
            JSON::ADecimal(QString::fromLatin1(c.texto));
            ADD_FAILURE() << c.texto << " converted";
        } catch (const vb::Error &e) {
            EXPECT_EQ(e.Number, c.error) << c.texto;
        }
    }
    // This is 2^96 - 1, the largest value of the decimal type, and it must survive with every
    // digit.
    EXPECT_EQ(JSON::ADecimal(QStringLiteral("79228162514264337593543950335")).Texto(),
              QStringLiteral("79228162514264337593543950335"));
    // The text has 29 decimals and the type keeps 28, so the last 9 rounds the 8 before it up:
    // ...6789 becomes ...679.
    EXPECT_EQ(JSON::ADecimal(QStringLiteral("0.12345678901234567890123456789")).Texto(),
              QStringLiteral("0.1234567890123456789012345679"));
    EXPECT_EQ(JSON::ADecimal(QStringLiteral("-0.0")).Texto(), QStringLiteral("0"));
}

TEST(Json, HostileTextsEndWithAClearResult)
{
    // Deep nesting stops at the limit instead of exhausting the stack.
    const QString hondo = QString(100000, QLatin1Char('[')) + QString(100000, QLatin1Char(']'));
    auto r = JSON::LeeTexto(hondo);
    ASSERT_TRUE(r);
    EXPECT_TRUE(JSON::ErroresLectura.contains(QStringLiteral("Nesting too deep at position")));
    // Each brace becomes {a: with an unquoted key, which gives 50000 objects nested as values and
    // never closed.
    const QString objetos = QString(50000, QLatin1Char('{')).replace(QLatin1String("{"), QLatin1String("{a:"));
    r = JSON::LeeTexto(objetos);
    ASSERT_TRUE(r);
    EXPECT_TRUE(JSON::ErroresLectura.contains(QStringLiteral("Nesting too deep at position")));

    // Values rejected inside a list end it instead of repeating for ever.
    r = Lee("[tru, 1]");
    ASSERT_TRUE(r);
    // The rejected tru takes up the list's one place, and the 1 after it is not read.
    EXPECT_EQ(r->Cantidad(), 1);
    EXPECT_TRUE(JSON::ErroresLectura.contains(QStringLiteral("Invalid Boolean at position 2")));
    r = Lee("[[[nope]]]");
    ASSERT_TRUE(r);
    EXPECT_TRUE(JSON::ErroresLectura.contains(QStringLiteral("Invalid null value")));

    // A huge string is read whole.
    const QString largo(300000, QLatin1Char('z'));
    r = JSON::LeeTexto(QStringLiteral("{\"a\":\"") + largo + QStringLiteral("\"}"));
    ASSERT_TRUE(r);
    EXPECT_EQ((*r)["a"].ATexto(), largo);

    // Cut-off escapes and texts end at the end of the text with a note.
    const char *cortados[] = {"{\"a\":\"x\\u00", "{\"a\":\"x\\", "{\"a\":'x\\u", "{\"a\"", "{\"a\":",
                              "{\"a\":{", "{\"a\":[", "{\"a\":/*", "{'a", "{,"};
    for (const char *texto : cortados) {
        r = Lee(texto);
        ASSERT_TRUE(r) << texto;
        // Whatever else is cut short, these texts all open an object that is never closed, so this
        // note is common to them.
        EXPECT_TRUE(JSON::ErroresLectura.contains(QStringLiteral("Missing '}'"))) << texto;
    }
    struct Caso { const char *texto; QString a; };
    const Caso escapes[] = {
        {"{\"a\":\"x\\u00", QStringLiteral("x") + QChar(0)},
        {"{\"a\":\"x\\u00zz\"}", QStringLiteral("x") + QChar(0)},
        {"{\"a\":\"x\\u00e9zz\"}", QString::fromUtf8("xézz")},
        {"{\"a\":\"x\\u\"}", QStringLiteral("x") + QChar(0)},
        {"{\"a\":\"x\\", QStringLiteral("x")},
    };
    for (const auto &c : escapes) {
        r = Lee(c.texto);
        ASSERT_TRUE(r) << c.texto;
        EXPECT_EQ((*r)["a"].ATexto(), c.a) << c.texto;
    }
}

} // namespace

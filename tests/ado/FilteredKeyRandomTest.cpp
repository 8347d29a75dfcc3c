// A unique index, filtered or not, made over rows and then written to at
// random (seed from FILTRO_SEMILLA, else a fixed one): rows one at a time,
// a row's columns changed by its Id, a column set to one value over several
// rows, and statements that change no value at all. The server's answer is
// worked out here from the rows the filter holds (NULLs equal, case
// ignored, a statement checked at its end): 2601 when a key would be held
// twice, 1505 when the index is made over rows holding one twice, nothing
// else; the stored rows are compared after every statement and again in a
// later session.
#include "ado/AdoEngine.h"
#include "vb/VbError.h"
#include "support/EmbeddedDb.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <random>
#include <set>

namespace {

struct Fila {
    int id = 0;
    int a = 1;
    std::optional<QString> b;
    std::optional<int> c;
};

QString Texto(const Fila &f)
{
    return QStringLiteral("%1,%2,%3,%4").arg(f.id).arg(f.a).arg(f.b.value_or(QStringLiteral("-")), f.c ? QString::number(*f.c) : QStringLiteral("-"));
}

QString Todas(const std::vector<Fila> &filas)
{
    QStringList out;
    for (const Fila &f : filas)
        out << Texto(f);
    out.sort();
    return out.join(QLatin1Char(' '));
}

QString Literal(const std::optional<QString> &b) { return b ? QStringLiteral("'%1'").arg(*b) : QStringLiteral("NULL"); }
QString Literal(const std::optional<int> &c) { return c ? QString::number(*c) : QStringLiteral("NULL"); }

// The filters drawn, each with the rows it takes.
struct Filtro {
    const char *texto;  // empty: the index holds every row
    bool (*toma)(const Fila &);
};
const Filtro kFiltros[] = {
    {"", [](const Fila &) { return true; }},
    {"([B] IS NOT NULL)", [](const Fila &f) { return f.b.has_value(); }},
    {"([C] IS NOT NULL)", [](const Fila &f) { return f.c.has_value(); }},
    {"([C] IS NULL)", [](const Fila &f) { return !f.c.has_value(); }},
    {"([A] > 1)", [](const Fila &f) { return f.a > 1; }},
};

QString Responde(ado::Connection &cnn, const QString &sql)
{
    cnn.Errors().Clear();
    try {
        cnn.Execute(sql);
    } catch (const vb::Error &) {
    }
    QStringList out;
    for (const auto &e : cnn.Errors())
        out << QString::number(e.NativeError);
    return out.join(QLatin1Char(' '));
}

std::vector<Fila> Guardadas(ado::Connection &cnn, const QString &tabla)
{
    std::vector<Fila> out;
    for (auto rs = cnn.Execute(QStringLiteral("SELECT Id, A, B, C FROM %1").arg(tabla)); !rs->EOF_(); rs->MoveNext()) {
        Fila f;
        f.id = rs->Fields().Item(0).Value.toInt();
        f.a = rs->Fields().Item(1).Value.toInt();
        if (!rs->Fields().Item(2).Value.isNull())
            f.b = rs->Fields().Item(2).Value.toString();
        if (!rs->Fields().Item(3).Value.isNull())
            f.c = rs->Fields().Item(3).Value.toInt();
        out.push_back(f);
    }
    return out;
}

TEST(FilteredKeys, AUniqueIndexHoldsOnlyTheRowsItsFilterTakesAndNeverRefusesAStatementThatKeepsItsKeys)
{
    unsigned seed = 2718;
    if (const char *given = std::getenv("FILTRO_SEMILLA"))
        seed = unsigned(std::strtoul(given, nullptr, 10));
    SCOPED_TRACE("FILTRO_SEMILLA=" + std::to_string(seed));
    std::mt19937 random(seed);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    const testsupport::EmbeddedDb db;
    auto cnn = db.Open();
    std::map<QString, int> seen;
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // each round its own table: the statements below name it Filtrada
        const QString tabla = QStringLiteral("Filtrada%1").arg(round);
        auto en = [&](const QString &sql) { return QString(sql).replace(QLatin1String("Filtrada"), tabla); };
        ASSERT_EQ(Responde(*cnn, en(QStringLiteral("CREATE TABLE Filtrada (Id int NOT NULL, A int NOT NULL, B varchar(5) NULL, C int NULL)")))
                      .toStdString(),
                  "");
        const Filtro &filtro = kFiltros[pick(0, int(std::size(kFiltros)) - 1)];
        QStringList cols{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
        QStringList clave;
        for (int n = pick(1, 2); clave.size() < n;) {
            const QString c = cols[pick(0, int(cols.size()) - 1)];
            cols.removeAll(c);
            clave << c;
        }
        // a row's key as the server compares it
        auto llave = [&](const Fila &f) {
            QStringList v;
            for (const QString &c : clave)
                v << (c == QLatin1String("A")   ? QString::number(f.a)
                      : c == QLatin1String("B") ? (f.b ? f.b->toLower() : QStringLiteral("<null>"))
                                                : (f.c ? QString::number(*f.c) : QStringLiteral("<null>")));
            return v.join(QLatin1Char('|'));
        };
        bool indexada = false;
        auto repetida = [&](const std::vector<Fila> &filas) {
            std::set<QString> llaves;
            for (const Fila &f : filas)
                if (filtro.toma(f) && !llaves.insert(llave(f)).second)
                    return true;
            return false;
        };
        auto sorteo = [&](Fila &f) {
            f.a = pick(1, 3);
            const int b = pick(0, 3);
            f.b = b == 0 ? std::nullopt : std::optional<QString>(QStringList{QStringLiteral("a"), QStringLiteral("A"), QStringLiteral("b")}[b - 1]);
            const int c = pick(0, 2);
            f.c = c == 0 ? std::nullopt : std::optional<int>(c);
        };
        std::vector<Fila> filas;
        int id = 0;
        // a statement and what the rows are after it; refused when the index holds a key twice
        auto corre = [&](const QString &sql, std::vector<Fila> despues) {
            SCOPED_TRACE(sql.toStdString());
            const bool rechazo = indexada && repetida(despues);
            EXPECT_EQ(Responde(*cnn, en(sql)).toStdString(), rechazo ? "2601 3621" : "");
            if (!rechazo)
                filas = std::move(despues);
            ++seen[rechazo ? QStringLiteral("refused") : QStringLiteral("written")];
            EXPECT_EQ(Todas(Guardadas(*cnn, tabla)).toStdString(), Todas(filas).toStdString());
        };
        const int antes = pick(0, 5);
        for (int paso = 0; paso < antes + 25; ++paso) {
            if (paso == antes) {
                const QString sql = QStringLiteral("CREATE UNIQUE%1 INDEX [IX_Filtrada] ON [dbo].[Filtrada] ([%2])%3")
                                        .arg(pick(0, 1) ? QStringLiteral(" NONCLUSTERED") : QString(), clave.join(QLatin1String("], [")),
                                             *filtro.texto ? QStringLiteral(" WHERE ") + QLatin1String(filtro.texto) : QString());
                SCOPED_TRACE(sql.toStdString());
                const bool dos = repetida(filas);
                EXPECT_EQ(Responde(*cnn, en(sql)).toStdString(), dos ? "1505 3621" : "");
                indexada = !dos;
                ++seen[dos ? QStringLiteral("1505") : QStringLiteral("made")];
                continue;
            }
            std::vector<Fila> despues = filas;
            const int que = filas.empty() || paso < antes ? 0 : pick(0, 4);
            if (que == 0) {
                Fila f;
                f.id = ++id;
                sorteo(f);
                despues.push_back(f);
                corre(QStringLiteral("INSERT INTO Filtrada (Id, A, B, C) VALUES (%1, %2, %3, %4)").arg(f.id).arg(f.a).arg(Literal(f.b), Literal(f.c)),
                      despues);
            } else if (que == 1) {
                // one row's columns, some of them, by its Id
                Fila &f = despues[size_t(pick(0, int(despues.size()) - 1))];
                Fila nueva = f;
                sorteo(nueva);
                QStringList set;
                if (pick(0, 1)) {
                    f.a = nueva.a;
                    set << QStringLiteral("A = %1").arg(f.a);
                }
                if (pick(0, 1)) {
                    f.b = nueva.b;
                    set << QStringLiteral("B = %1").arg(Literal(f.b));
                }
                if (set.isEmpty() || pick(0, 1)) {
                    f.c = nueva.c;
                    set << QStringLiteral("C = %1").arg(Literal(f.c));
                }
                corre(QStringLiteral("UPDATE Filtrada SET %1 WHERE Id = %2").arg(set.join(QLatin1String(", "))).arg(f.id), despues);
            } else if (que == 2) {
                // one column to one value over the rows of an A
                const int a = pick(1, 3);
                const int col = pick(0, 2);
                Fila valor;
                sorteo(valor);
                for (Fila &f : despues)
                    if (f.a == a) {
                        if (col == 0)
                            f.a = valor.a;
                        else if (col == 1)
                            f.b = valor.b;
                        else
                            f.c = valor.c;
                    }
                const QString set = col == 0 ? QStringLiteral("A = %1").arg(valor.a)
                                    : col == 1 ? QStringLiteral("B = %1").arg(Literal(valor.b))
                                               : QStringLiteral("C = %1").arg(Literal(valor.c));
                corre(QStringLiteral("UPDATE Filtrada SET %1 WHERE A = %2").arg(set).arg(a), despues);
            } else if (que == 3) {
                // no value changes: a column set to itself, every row or some
                const QString col = QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}[pick(0, 2)];
                corre(QStringLiteral("UPDATE Filtrada SET %1 = %1%2").arg(col, pick(0, 1) ? QStringLiteral(" WHERE A >= %1").arg(pick(1, 3)) : QString()),
                      despues);
            } else {
                // a column outside every key changes on every row
                for (Fila &f : despues)
                    f.id += 100;
                corre(QStringLiteral("UPDATE Filtrada SET Id = Id + 100"), despues);
            }
            if (paso % 9 == 8) {
                cnn = db.Open();
                EXPECT_EQ(Todas(Guardadas(*cnn, tabla)).toStdString(), Todas(filas).toStdString());
            }
        }
    }
    // the fixed seed reaches every answer; one given from outside may draw fewer
    if (std::getenv("FILTRO_SEMILLA"))
        return;
    for (const char *answer : {"written", "refused", "made"})
        EXPECT_GT(seen[QString::fromLatin1(answer)], 0) << answer;
}

} // namespace

#include "briscanet2/BriscaNet2_ArchivoIni.h"

#include "vb/App.h"
#include "vb/Win1252.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <optional>
#include <vector>

namespace BriscaNet2 {

namespace {

bool IsBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

struct Line {
    int start = 0;  // first character
    int end = 0;    // before the line break
    int next = 0;   // after the line break
};

std::vector<Line> SplitLines(const QString &text)
{
    std::vector<Line> lines;
    int i = 0;
    const int n = static_cast<int>(text.size());
    while (i < n) {
        Line l;
        l.start = i;
        while (i < n && text[i] != QLatin1Char('\r') && text[i] != QLatin1Char('\n'))
            ++i;
        l.end = i;
        if (i < n && text[i] == QLatin1Char('\r'))
            ++i;
        if (i < n && text[i] == QLatin1Char('\n'))
            ++i;
        l.next = i;
        lines.push_back(l);
    }
    return lines;
}

// The span [from, to) of s without blanks at its ends.
void TrimSpan(const QString &s, int &from, int &to)
{
    while (from < to && IsBlank(s[from]))
        ++from;
    while (to > from && IsBlank(s[to - 1]))
        --to;
}

struct Parsed {
    enum Kind { Other, Section, Key } kind = Other;
    QString name;                 // section or key name, trimmed
    int valueFrom = 0, valueTo = 0;  // the value's span (trimmed, quotes included)
};

Parsed ParseLine(const QString &text, const Line &l)
{
    Parsed p;
    int from = l.start, to = l.end;
    TrimSpan(text, from, to);
    if (from >= to)
        return p;
    const QChar first = text[from];
    if (first == QLatin1Char(';') || first == QLatin1Char('#'))
        return p;
    if (first == QLatin1Char('[')) {
        int close = static_cast<int>(text.indexOf(QLatin1Char(']'), from + 1));
        if (close < 0 || close > to)
            close = to;
        int a = from + 1, b = close;
        TrimSpan(text, a, b);
        p.kind = Parsed::Section;
        p.name = text.mid(a, b - a);
        return p;
    }
    const int eq = static_cast<int>(text.indexOf(QLatin1Char('='), from));
    if (eq < 0 || eq >= to)
        return p;
    int ka = from, kb = eq;
    TrimSpan(text, ka, kb);
    p.kind = Parsed::Key;
    p.name = text.mid(ka, kb - ka);
    int va = eq + 1, vb = to;
    TrimSpan(text, va, vb);
    p.valueFrom = va;
    p.valueTo = vb;
    return p;
}

struct Found {
    bool section = false;
    int sectionLastLine = -1;  // last non-blank line of the section
    std::optional<Parsed> key;
};

Found Find(const QString &text, const std::vector<Line> &lines, const QString &seccion, const QString &clave)
{
    Found f;
    const QString sec = seccion.trimmed();
    const QString key = clave.trimmed();
    bool inSection = false;
    for (size_t i = 0; i < lines.size(); ++i) {
        const Parsed p = ParseLine(text, lines[i]);
        if (p.kind == Parsed::Section) {
            if (inSection)
                break;  // the first section of that name is the one used
            inSection = p.name.compare(sec, Qt::CaseInsensitive) == 0;
            if (inSection) {
                f.section = true;
                f.sectionLastLine = static_cast<int>(i);
            }
            continue;
        }
        if (!inSection)
            continue;
        int a = lines[i].start, b = lines[i].end;
        TrimSpan(text, a, b);
        if (a < b)
            f.sectionLastLine = static_cast<int>(i);
        if (p.kind == Parsed::Key && !f.key && p.name.compare(key, Qt::CaseInsensitive) == 0)
            f.key = p;
    }
    return f;
}

QString Unquote(const QString &v)
{
    if (v.size() >= 2 && (v.front() == QLatin1Char('"') || v.front() == QLatin1Char('\'')) && v.back() == v.front())
        return v.mid(1, v.size() - 2);
    return v;
}

// Line breaks become blanks, so what is written (a section or key name from
// the parameter line, a typed value) cannot add lines of its own.
QString OneLine(const QString &s)
{
    QString out = s;
    out.replace(QLatin1String("\r\n"), QLatin1String(" "));
    out.replace(QLatin1Char('\r'), QLatin1Char(' '));
    out.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return out;
}

bool ReadAll(const QString &path, QString *text, bool *exists)
{
    QFile f(path);
    *exists = f.exists();
    if (!*exists) {
        text->clear();
        return true;
    }
    if (!f.open(QIODevice::ReadOnly))
        return false;
    *text = win1252::Decode(f.readAll());
    return true;
}

} // namespace

QString ClsArchivoIni::Ruta(const QString &archivo)
{
    QString name = archivo;
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (QFileInfo(name).isAbsolute())
        return win1252::FindPath(name);
    return win1252::FindFile(app::DataFolder(), name);
}

QString ClsArchivoIni::LeeValor(const QString &archivo, const QString &seccion, const QString &clave,
                                const QString &defecto) const
{
    QString text;
    bool exists = false;
    if (!ReadAll(Ruta(archivo), &text, &exists) || !exists)
        return defecto;
    const Found f = Find(text, SplitLines(text), seccion, clave);
    if (!f.key)
        return defecto;
    return Unquote(text.mid(f.key->valueFrom, f.key->valueTo - f.key->valueFrom));
}

bool ClsArchivoIni::GrabaValor(const QString &archivo, const QString &seccion, const QString &clave,
                               const QString &valor) const
{
    const QString path = Ruta(archivo);
    QString text;
    bool exists = false;
    if (!ReadAll(path, &text, &exists))
        return false;
    const QString value = OneLine(valor);
    const QString seccionLinea = OneLine(seccion);
    const QString claveLinea = OneLine(clave);
    const QString crlf = QStringLiteral("\r\n");
    const std::vector<Line> lines = SplitLines(text);
    const Found f = Find(text, lines, seccionLinea, claveLinea);
    if (f.key) {
        text.replace(f.key->valueFrom, f.key->valueTo - f.key->valueFrom, value);
    } else if (f.section) {
        const Line &last = lines[static_cast<size_t>(f.sectionLastLine)];
        QString insert = claveLinea.trimmed() + QLatin1Char('=') + value + crlf;
        if (last.next == last.end)  // the section's last line ends the file without a break
            insert.prepend(crlf);
        text.insert(last.next, insert);
    } else {
        if (!text.isEmpty() && !text.endsWith(QLatin1Char('\n')) && !text.endsWith(QLatin1Char('\r')))
            text += crlf;
        text += QLatin1Char('[') + seccionLinea.trimmed() + QLatin1Char(']') + crlf + claveLinea.trimmed() + QLatin1Char('=') +
                value + crlf;
    }
    QSaveFile out(path);
    out.setDirectWriteFallback(true);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = win1252::Encode(text);
    if (out.write(bytes) != bytes.size()) {
        out.cancelWriting();
        return false;
    }
    return out.commit();
}

} // namespace BriscaNet2

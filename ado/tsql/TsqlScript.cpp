// A script cut into batches at its GO lines, as the server's tools cut it.
#include "ado/tsql/Tsql.h"

namespace tsql {

namespace {

bool LineEnd(QChar c) { return c == QLatin1Char('\n') || c == QLatin1Char('\r'); }
bool Blank(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\f') || c == QLatin1Char('\v'); }

// Whether `line` is a GO line: GO in any case, blanks around it, then a
// count of runs and a "--" comment, each when given. `times` receives the count.
bool GoLine(QStringView line, int &times)
{
    qsizetype i = 0;
    const qsizetype n = line.size();
    while (i < n && Blank(line[i]))
        ++i;
    if (n - i < 2 || line[i].toUpper() != QLatin1Char('G') || line[i + 1].toUpper() != QLatin1Char('O'))
        return false;
    i += 2;
    if (i < n && !Blank(line[i]) && line.mid(i, 2) != u"--")
        return false;
    while (i < n && Blank(line[i]))
        ++i;
    times = 1;
    const qsizetype digits = i;
    while (i < n && line[i].isDigit() && line[i].unicode() < 128)
        ++i;
    if (i > digits) {
        bool ok = false;
        times = line.mid(digits, i - digits).toInt(&ok);
        if (!ok || times < 1)
            return false;
        if (i < n && !Blank(line[i]) && line.mid(i, 2) != u"--")
            return false;
        while (i < n && Blank(line[i]))
            ++i;
    }
    return i == n || line.mid(i, 2) == u"--";
}

} // namespace

std::vector<ScriptBatch> SplitScript(const QString &script)
{
    std::vector<ScriptBatch> out;
    const qsizetype n = script.size();
    const QChar *s = script.constData();
    qsizetype start = 0;      // where the batch being read starts
    int depth = 0;            // /* */ comments open (they nest)
    QChar quote;              // the closing mark of an open literal or quoted name
    int line = 1, batchLine = 1;
    for (qsizetype at = 0; at < n;) {
        // `at` starts a line: outside any literal or comment it may be a GO line
        qsizetype end = at;
        while (end < n && !LineEnd(s[end]))
            ++end;
        int times = 1;
        if (depth == 0 && quote.isNull() && GoLine(QStringView(script).mid(at, end - at), times)) {
            out.push_back({start, at - start, times, batchLine});
            qsizetype next = end;
            if (next < n && s[next] == QLatin1Char('\r') && next + 1 < n && s[next + 1] == QLatin1Char('\n'))
                ++next;
            if (next < n)
                ++next;
            start = next;
            at = next;
            batchLine = ++line;
            continue;
        }
        // Read the line for what it opens or closes.
        for (qsizetype i = at; i < end; ++i) {
            const QChar c = s[i];
            if (!quote.isNull()) {
                if (c == quote) {
                    if (i + 1 < end && s[i + 1] == quote)
                        ++i;  // a doubled mark stands for itself
                    else
                        quote = QChar();
                }
            } else if (depth > 0) {
                if (c == QLatin1Char('*') && i + 1 < end && s[i + 1] == QLatin1Char('/')) {
                    --depth;
                    ++i;
                } else if (c == QLatin1Char('/') && i + 1 < end && s[i + 1] == QLatin1Char('*')) {
                    ++depth;
                    ++i;
                }
            } else if (c == QLatin1Char('-') && i + 1 < end && s[i + 1] == QLatin1Char('-')) {
                break;  // the rest of the line is a comment
            } else if (c == QLatin1Char('/') && i + 1 < end && s[i + 1] == QLatin1Char('*')) {
                ++depth;
                ++i;
            } else if (c == QLatin1Char('\'')) {
                quote = c;
            } else if (c == QLatin1Char('"')) {
                quote = c;
            } else if (c == QLatin1Char('[')) {
                quote = QLatin1Char(']');
            }
        }
        at = end;
        if (at < n && s[at] == QLatin1Char('\r') && at + 1 < n && s[at + 1] == QLatin1Char('\n'))
            ++at;
        if (at < n)
            ++at;
        ++line;
    }
    out.push_back({start, n - start, 1, batchLine});
    return out;
}

} // namespace tsql

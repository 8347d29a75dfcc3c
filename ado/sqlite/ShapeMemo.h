#pragma once
// The shapes of the texts met last, found again for a text that differs from
// one of them only in its values: a save's reads and rows, a list's few
// statements per row, run in turn with other codes and numbers.
#include "ado/tsql/TsqlShape.h"

#include <QHash>
#include <QString>
#include <QStringView>

#include <array>
#include <iterator>
#include <tuple>
#include <unordered_map>

namespace ado::sqlite {

// The longest statement text the engine's memories keep (its shape, its
// compiled statement): a longer one lists thousands of values and does not
// come again.
inline constexpr qsizetype kLongestKeptText = 64 * 1024;

class ShapeMemo {
public:
    tsql::Shape of(const QString &sql)
    {
        // A text of thousands of values (a request's lines listed one by one)
        // does not come again: kept, its values would stay in memory.
        if (sql.size() > kLongestKeptText)
            return tsql::ShapeOf(sql);
        // Statements that come in turn (a list's few per row) are tried in
        // the order they last came, before any hashing; the last one found
        // second, for a batch's statements of one shape in a row.
        tsql::Shape shape;
        static constexpr size_t kOrder[] = {1, 0, 2, 3};
        static_assert(std::size(kOrder) == std::tuple_size_v<decltype(turn_)>);
        for (const size_t k : kOrder) {
            const size_t at = (lastTurn_ + k) % turn_.size();
            if (tsql::ReshapeLike(sql, turn_[at].text, turn_[at].shape, shape)) {
                lastTurn_ = at;
                return shape;
            }
        }
        // Texts that may differ only in their values read the same up to
        // their first literal; each such beginning keeps its last two texts.
        qsizetype cut = 0;
        while (cut < sql.size() && sql[cut] != QLatin1Char('\'') && !sql[cut].isDigit())
            ++cut;
        const size_t key = qHash(QStringView(sql).left(cut));
        Pair &pair = byStart_[key];
        for (size_t i = 0; i < pair.size(); ++i)
            if (tsql::ReshapeLike(sql, pair[i].text, pair[i].shape, shape)) {
                if (i != 0)
                    std::swap(pair[0], pair[i]);
                takeTurn(pair[0]);
                return shape;
            }
        shape = tsql::ShapeOf(sql);
        if (chars_ + sql.size() > kChars || byStart_.size() > kStarts) {
            byStart_.clear();
            chars_ = 0;
        }
        Pair &kept = byStart_[key];
        chars_ += sql.size() - kept[1].text.size();
        kept[1] = std::move(kept[0]);
        kept[0] = {sql, shape};
        takeTurn(kept[0]);
        return shape;
    }

private:
    struct Shaped {
        QString text;
        tsql::Shape shape;
    };
    void takeTurn(const Shaped &shaped)
    {
        turn_[nextTurn_] = shaped;
        lastTurn_ = nextTurn_;
        nextTurn_ = (nextTurn_ + 1) % turn_.size();
    }
    std::array<Shaped, 4> turn_;
    size_t nextTurn_ = 0;
    size_t lastTurn_ = 0;
    using Pair = std::array<Shaped, 2>;
    static constexpr qsizetype kChars = 4 * 1024 * 1024;  // the texts kept, about 8 MB at most
    static constexpr size_t kStarts = 4096;
    std::unordered_map<size_t, Pair> byStart_;
    qsizetype chars_ = 0;
};

} // namespace ado::sqlite

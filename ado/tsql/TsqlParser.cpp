/*
 * Turns one T-SQL statement, given as a token range, into a statement tree by recursive descent.
 * ParseStatement() builds a parser over the range, statement() picks a reader from the leading
 * words, and that reader calls select(), tableExpr() and expr() for the parts. Expressions go down
 * a ladder from orExpr() to primary(), where each rung binds tighter than the one above. The
 * readers share the cursor i_, which stands on the next unread token, and the nesting count
 * depth_. A text that cannot be read ends in a thrown Fail, so no partial tree is returned.
 */
#include "ado/tsql/TsqlParser.h"

#include <QSet>

namespace tsql {

using namespace tree;

// Shared wording of the syntax error; fail() below uses it for the token it blames.
QString NearText(const Token &t)
{
    return QStringLiteral("Incorrect syntax near '%1'.").arg(t.text);
}

namespace {

// Words that end an expression or a name: never taken as an alias.
const QSet<QString> &reserved()
{
    // Built once, on the first call, and held in upper case, so a caller must upper-case a word
    // before looking it up.
    static const QSet<QString> words = [] {
        QSet<QString> s;
        for (const char *w : {"ADD", "ALL", "ALTER", "AND", "ANY", "AS", "ASC", "BEGIN", "BETWEEN", "BY", "CASE",
                              "CHECK", "COLLATE", "COLUMN", "COMMIT", "CONSTRAINT", "CREATE", "CROSS", "DECLARE",
                              "DEFAULT", "DELETE", "DESC", "DISTINCT", "DROP", "ELSE", "END", "ESCAPE", "EXCEPT",
                              "EXEC", "EXECUTE", "EXISTS", "FOR", "FOREIGN", "FROM", "FULL", "GROUP", "HAVING",
                              "IF", "IN", "INNER", "INSERT", "INTERSECT", "INTO", "IS", "JOIN", "KEY", "LEFT",
                              "LIKE", "NOT", "NULL", "ON", "OPTION", "OR", "ORDER", "OUTER", "PRIMARY", "PRINT",
                              "REFERENCES", "RIGHT", "ROLLBACK", "SELECT", "SET", "TABLE", "THEN", "TO", "TOP",
                              "TRAN", "TRANSACTION", "TRUNCATE", "UNION", "UNIQUE", "UPDATE", "VALUES", "WHEN",
                              "WHERE", "WITH", "GO"})
            s.insert(QString::fromLatin1(w));
        return s;
    }();
    return words;
}

// Keeps a reference to the token vector, not a copy, so the vector must outlive the parser and
// stay unchanged: pointers from peek() go into it and are used after the cursor has moved on.
class Parser {
public:
    // The range is half open: `first` is the first token of the statement and `last` is one past
    // its final token. Both are indexes into the whole vector.
    Parser(const std::vector<Token> &t, int first, int last) : t_(t), i_(first), first_(first), end_(last) {}

    std::unique_ptr<Stmt> statement(bool nested = false);
    // Needed because the readers stop at the first token they have no use for. Without this check
    // the rest of the text, such as an ELSE after the body of an IF, would be dropped in silence.
    void expectEnd()
    {
        if (i_ < end_)
            fail(i_);
    }

private:
    const std::vector<Token> &t_;
    int i_;
    int first_;
    int end_;

    // How deep the tree may nest (parentheses, CASE, NOT, signs, operator
    // chains, subqueries, joins). A deeper text is refused with the engine's
    // own report of an over-deep text, before the parser's recursion, the
    // generator's or the tree's release can exhaust the stack.
    static constexpr int kMaxDepth = 1000;
    // Levels in use now. In SELECT 1+1+1... the statement, the select and the expression take
    // three, and each plus sign adds one: 997 signs reach exactly 1000 and pass, the 998th throws.
    int depth_ = 0;
    void deeper()
    {
        if (++depth_ > kMaxDepth)
            throw Fail{102, QStringLiteral("Incorrect syntax: parser stack overflow")};
    }
    // One level deeper for its lifetime (none with `step` false); the levels
    // an operator chain adds with deeper() inside its scope are given back too.
    struct Level {
        Parser &p;
        // Stored before deeper() runs, so it is the count from outside this scope.
        int saved;
        explicit Level(Parser &parser, bool step = true) : p(parser), saved(parser.depth_)
        {
            if (step)
                p.deeper();
        }
        // Restores the stored count instead of subtracting one, since a loop inside the scope may
        // have called deeper() many times.
        ~Level() { p.depth_ = saved; }
        Level(const Level &) = delete;
        Level &operator=(const Level &) = delete;
    };

    // Throws error 102 naming the token at `at`. Being noreturn, it lets callers go on without a
    // return or a break after it.
    [[noreturn]] void fail(int at) const
    {
        // Text that stops too early has no token to blame, so the last one of the range is named:
        // for `DELETE FROM` that is FROM.
        if (at >= end_)
            at = end_ - 1;
        // Only an empty range gets here, as the clamp above then lands before its first token.
        if (at < first_)
            throw Fail{102, QStringLiteral("Incorrect syntax near ''.")};
        throw Fail{102, NearText(t_[size_t(at)])};
    }
    bool atEnd() const { return i_ >= end_; }
    // Null past the end of the range, which the tests below take as "no match", so looking several
    // tokens ahead needs no bounds check. Only the upper end is tested: `ahead` must not lead back
    // before the vector.
    const Token *peek(int ahead = 0) const
    {
        const int k = i_ + ahead;
        return k < end_ ? &t_[size_t(k)] : nullptr;
    }
    bool isWord(const char *w, int ahead = 0) const
    {
        const Token *k = peek(ahead);
        return k && k->is(w);
    }
    bool isType(Tok type, int ahead = 0) const
    {
        const Token *k = peek(ahead);
        return k && k->type == type;
    }
    // Operators are compared by their exact text.
    bool isOp(const char *op, int ahead = 0) const
    {
        const Token *k = peek(ahead);
        return k && k->type == Tok::Op && k->text == QLatin1String(op);
    }
    // The accept functions move the cursor only on a match, the expect functions throw when there
    // is none.
    bool acceptWord(const char *w)
    {
        if (isWord(w)) {
            ++i_;
            return true;
        }
        return false;
    }
    void expectWord(const char *w)
    {
        if (!acceptWord(w))
            fail(i_);
    }
    void expect(Tok type)
    {
        if (!isType(type))
            fail(i_);
        ++i_;
    }
    bool accept(Tok type)
    {
        if (isType(type)) {
            ++i_;
            return true;
        }
        return false;
    }
    bool isReservedAt(int ahead = 0) const
    {
        const Token *k = peek(ahead);
        return k && k->type == Tok::Word && reserved().contains(k->text.toUpper());
    }
    // An identifier: a plain word that is not reserved, or a bracketed name.
    bool isIdent(int ahead = 0) const
    {
        const Token *k = peek(ahead);
        // A bracketed name passes even when it spells a reserved word: [Order] is an identifier,
        // Order is not.
        return k && (k->type == Tok::Name || (k->type == Tok::Word && !reserved().contains(k->text.toUpper())));
    }
    QString ident()
    {
        if (!isIdent())
            fail(i_);
        return t_[size_t(i_++)].text;
    }

    TableName tableName();
    std::unique_ptr<Stmt> setting();
    std::unique_ptr<Stmt> createIndex();
    std::unique_ptr<Stmt> createView();
    bool keyConstraint(KeyDef &k);
    void keyColumns(QStringList &cols, std::vector<bool> *desc);
    void indexOptions(KeyDef &k, bool index);
    void fileGroup();
    void hints();
    QString optAlias();
    SelectP select(bool member = false);  // member: a UNION member, without ORDER BY
    SourceP tableExpr(bool right);
    SourceP tablePrimary();
    bool joinAhead() const;
    QString joinType();
    // Every nested expression comes back through here, be it in parentheses, a function argument
    // or a CASE branch, so this one Level counts them all. It is given back on return, so siblings
    // do not add up.
    ExprP expr()
    {
        Level level(*this);
        return orExpr();
    }
    ExprP orExpr();
    ExprP andExpr();
    ExprP notExpr();
    ExprP predicate();
    ExprP additive();
    ExprP multiplicative();
    ExprP unary();
    ExprP postfix();
    ExprP primary();
    void typeSpec(Expr &e);
    ExprP iif(ExprP call);
    // `tok` is the index of the token the node stands for. Callers often pass i_++, which hands
    // over the index of the current token and steps past it in one go.
    ExprP make(Expr::K k, int tok)
    {
        auto e = std::make_unique<Expr>();
        e->k = k;
        e->tok = tok;
        return e;
    }
    std::unique_ptr<Stmt> insert();
    std::unique_ptr<Stmt> update();
    std::unique_ptr<Stmt> del();
    std::unique_ptr<Stmt> ifExists();
    std::unique_ptr<Stmt> alter();
    void tableExpressions(Stmt &g);
};

TableName Parser::tableName()
{
    // name | owner.name | db.owner.name | db..name
    QStringList parts;
    // Parts are gathered first and judged by their number afterwards. For db..name the list is db,
    // an empty part and name, so it counts as three parts just as db.owner.name does.
    parts << ident();
    while (isType(Tok::Dot)) {
        ++i_;
        if (isType(Tok::Dot)) {  // db..name
            // The second dot is left unread: the loop sees it next and reads the name after it.
            parts << QString();
            continue;
        }
        parts << ident();
    }
    // Four or more parts are refused, naming the last token read.
    if (parts.size() > 3)
        fail(i_ - 1);
    TableName n;
    // The owner is dropped: dbo.T gives the name T alone, and only a three-part name fills in the
    // database.
    n.name = parts.last();
    if (parts.size() == 3)
        n.db = parts.first();
    return n;
}

void Parser::hints()
{
    // WITH ( NOLOCK [, ...] ), or the old ( NOLOCK ): the hints change nothing
    // on the embedded engine.
    const bool old = isType(Tok::LPar) && (isWord("NOLOCK", 1) || isWord("READUNCOMMITTED", 1) || isWord("ROWLOCK", 1)
                                           || isWord("UPDLOCK", 1) || isWord("HOLDLOCK", 1));
    // WITH counts as a hint only when a parenthesis follows. Any other WITH stays unread for the
    // caller, as createView() needs for WITH CHECK OPTION.
    if ((isWord("WITH") && isType(Tok::LPar, 1)) || old) {
        // The old form has only the parenthesis to skip, the other has WITH as well.
        i_ += old ? 1 : 2;
        while (!atEnd() && !isType(Tok::RPar)) {
            // Words and commas pass without a look at which hint they name. A hint with an
            // argument, as INDEX(1), fails at its inner parenthesis.
            if (!isType(Tok::Word) && !isType(Tok::Comma))
                fail(i_);
            ++i_;
        }
        expect(Tok::RPar);
    }
}

// Returns an empty string when there is no alias. After AS a name is required, and only there may
// it be a quoted string. Without AS the reserved words keep the next clause from being taken as
// one: in `FROM T WHERE` the WHERE is no alias.
QString Parser::optAlias()
{
    if (acceptWord("AS")) {
        if (isType(Tok::Str))
            return t_[size_t(i_++)].text;
        return ident();
    }
    if (isIdent())
        return ident();
    return QString();
}

// Looks ahead without moving the cursor, up to three words for LEFT OUTER JOIN. LEFT, RIGHT or
// FULL with no JOIN behind it does not count.
bool Parser::joinAhead() const
{
    return isWord("JOIN") || (isWord("INNER") && isWord("JOIN", 1))
        || ((isWord("LEFT") || isWord("RIGHT") || isWord("FULL")) && (isWord("JOIN", 1) || (isWord("OUTER", 1) && isWord("JOIN", 2))))
        || (isWord("CROSS") && isWord("JOIN", 1));
}

// Gives each join one spelling, so LEFT JOIN and LEFT OUTER JOIN look the same in the tree and
// tableExpr() can compare the text. To be called only after joinAhead() has said yes.
QString Parser::joinType()
{
    QString type;
    if (acceptWord("INNER"))
        type = QStringLiteral("INNER JOIN");
    else if (acceptWord("LEFT"))
        type = QStringLiteral("LEFT OUTER JOIN");
    else if (acceptWord("RIGHT"))
        type = QStringLiteral("RIGHT OUTER JOIN");
    else if (acceptWord("FULL"))
        type = QStringLiteral("FULL OUTER JOIN");
    else if (acceptWord("CROSS"))
        type = QStringLiteral("CROSS JOIN");
    else
        type = QStringLiteral("INNER JOIN");
    // Taken after any type here; joinAhead() has already made sure that OUTER stands only behind
    // LEFT, RIGHT or FULL.
    acceptWord("OUTER");
    expectWord("JOIN");
    return type;
}

// A table expression. On the right of a JOIN a further JOIN before ON nests:
// A LEFT JOIN B RIGHT JOIN C ON x ON y is A LEFT JOIN (B RIGHT JOIN C ON x) ON y.
SourceP Parser::tableExpr(bool right)
{
    Level level(*this);  // a parenthesised source nests through here
    SourceP left = tablePrimary();
    while (joinAhead()) {
        // A chain such as A JOIN B ON x JOIN C ON y grows the tree on its left side without any
        // recursion, so each turn of the loop must be counted by hand.
        deeper();
        auto j = std::make_unique<Source>();
        j->k = Source::Join;
        j->joinType = joinType();
        j->left = std::move(left);
        // For A LEFT JOIN B RIGHT JOIN C ON x ON y this call reads B, sees RIGHT JOIN, reads C and
        // takes ON x, then stops. ON y is left for the join being built here.
        j->right = tableExpr(true);
        if (j->joinType != QLatin1String("CROSS JOIN")) {
            expectWord("ON");
            j->on = expr();
        }
        left = std::move(j);
        if (right)
            break;  // the ON that follows belongs to the outer join
    }
    return left;
}

SourceP Parser::tablePrimary()
{
    auto s = std::make_unique<Source>();
    if (isType(Tok::LPar)) {
        // Only a SELECT directly behind the parenthesis makes a derived table; anything else in
        // parentheses is read as a table expression.
        if (isWord("SELECT", 1)) {
            ++i_;
            s->k = Source::Derived;
            s->sub = select();
            expect(Tok::RPar);
            s->alias = optAlias();
            // A derived table must have an alias, with or without AS.
            if (s->alias.isEmpty())
                fail(i_);
            return s;
        }
        ++i_;
        // Parentheses around a join leave no node of their own: the join itself is returned, and
        // no alias is read for it.
        SourceP inner = tableExpr(false);
        expect(Tok::RPar);
        return inner;
    }
    s->k = Source::Table;
    s->table = tableName();
    // Hints may stand before or after the alias: T WITH (NOLOCK) a and T a WITH (NOLOCK) read
    // alike.
    hints();
    s->alias = optAlias();
    hints();
    return s;
}

// Reads the clauses in their fixed order, so one out of place is left unread and fails in the
// caller. A UNION member returns before the UNION and ORDER BY parts, which belong to the first
// SELECT of the chain.
SelectP Parser::select(bool member)
{
    Level level(*this);
    auto s = std::make_unique<Select>();
    expectWord("SELECT");
    if (acceptWord("DISTINCT"))
        s->distinct = true;
    else
        acceptWord("ALL");
    if (acceptWord("TOP")) {
        s->hasTop = true;
        // Remembers whether a parenthesis was opened, since TOP 5 and TOP (5) are both read. The
        // count must be a literal number and is kept as text.
        const bool par = accept(Tok::LPar);
        if (!isType(Tok::Num))
            fail(i_);
        s->top = t_[size_t(i_++)].text;
        if (par)
            expect(Tok::RPar);
        if (acceptWord("PERCENT"))
            s->topPercent = true;
        // WITH TIES is refused here, since nothing in the tree could carry it.
        if (isWord("WITH") && isWord("TIES", 1))
            fail(i_);
    }
    do {
        SelectItem item;
        // A star on its own is taken here; one with a table name before it, t.*, comes out of
        // primary() through expr().
        if (isOp("*")) {
            item.e = make(Expr::Star, i_++);
        } else if ((isIdent() || isType(Tok::Str)) && isOp("=", 1)) {
            // This form has to be tested before expr() is tried, which would read Total = a + b as
            // a comparison of Total with a + b.
            item.alias = t_[size_t(i_)].text;  // alias = expression
            i_ += 2;
            item.e = expr();
        } else {
            item.e = expr();
            item.alias = optAlias();
        }
        s->items.push_back(std::move(item));
    } while (accept(Tok::Comma));
    // SELECT INTO is refused; the cursor is already past INTO, so the step back makes the error
    // name it.
    if (acceptWord("INTO"))
        fail(i_ - 1);
    if (acceptWord("FROM")) {
        do
            s->from.push_back(tableExpr(false));
        while (accept(Tok::Comma));
    }
    if (acceptWord("WHERE"))
        s->where = expr();
    if (isWord("GROUP")) {
        ++i_;
        expectWord("BY");
        do
            s->groupBy.push_back(expr());
        while (accept(Tok::Comma));
    }
    if (acceptWord("HAVING"))
        s->having = expr();
    if (member)
        return s;
    // The members form a flat list on the first SELECT, each with its ALL flag: a UNION ALL b
    // UNION c gives (true, b), (false, c). Each member returns its nesting level, so a long chain
    // of unions does not use them up.
    while (acceptWord("UNION")) {
        const bool all = acceptWord("ALL");
        if (!isWord("SELECT"))
            fail(i_);
        s->unions.emplace_back(all, select(true));
    }
    if (isWord("ORDER")) {
        ++i_;
        expectWord("BY");
        do {
            OrderItem o;
            // The direction stays empty when neither ASC nor DESC is written.
            o.e = expr();
            if (acceptWord("ASC"))
                o.dir = QStringLiteral("ASC");
            else if (acceptWord("DESC"))
                o.dir = QStringLiteral("DESC");
            s->orderBy.push_back(std::move(o));
        } while (accept(Tok::Comma));
    }
    return s;
}

ExprP Parser::orExpr()
{
    // Takes no level on entry, but gives back at the end those that the loop below adds.
    Level chain(*this, false);
    ExprP l = andExpr();
    while (isWord("OR")) {
        // The tree leans left: a OR b OR c becomes Or(Or(a, b), c), one level deeper per operator
        // though the loop does not recurse.
        deeper();
        auto e = make(Expr::Or, i_++);
        e->a.push_back(std::move(l));
        e->a.push_back(andExpr());
        l = std::move(e);
    }
    return l;
}

// Same loop as orExpr(), one rung down, so a OR b AND c groups as a OR (b AND c).
ExprP Parser::andExpr()
{
    Level chain(*this, false);
    ExprP l = notExpr();
    while (isWord("AND")) {
        deeper();
        auto e = make(Expr::And, i_++);
        e->a.push_back(std::move(l));
        e->a.push_back(notExpr());
        l = std::move(e);
    }
    return l;
}

// NOT stands above the comparisons, so NOT a = 1 negates the whole comparison. It calls itself for
// NOT NOT a, and takes a level only when there is a NOT to read.
ExprP Parser::notExpr()
{
    Level level(*this, isWord("NOT"));
    if (isWord("NOT")) {
        auto e = make(Expr::Not, i_++);
        e->a.push_back(notExpr());
        return e;
    }
    return predicate();
}

// Reads one value and at most one test on it. In a = b = c the second sign is left unread and the
// caller fails on it. A value with no test comes back as it is, since conditions and plain values
// share this ladder.
ExprP Parser::predicate()
{
    if (isWord("EXISTS")) {
        auto e = make(Expr::Exists, i_++);
        expect(Tok::LPar);
        e->sub = select();
        expect(Tok::RPar);
        return e;
    }
    ExprP l = additive();
    const Token *k = peek();
    if (!k)
        return l;
    static const QSet<QString> cmps = {QStringLiteral("="), QStringLiteral("<>"), QStringLiteral("!="),
                                       QStringLiteral("<"), QStringLiteral(">"), QStringLiteral("<="),
                                       QStringLiteral(">="), QStringLiteral("!<"), QStringLiteral("!>")};
    if (k->type == Tok::Op && cmps.contains(k->text)) {
        auto e = make(Expr::Cmp, i_++);
        // `k` still points at the operator, though the cursor has moved on.
        e->text = k->text;
        e->a.push_back(std::move(l));
        e->a.push_back(additive());
        return e;
    }
    bool neg = false;
    // NOT is taken only together with the word it negates; otherwise it stays for the caller, and
    // the cursor has not moved.
    if (isWord("NOT") && (isWord("LIKE", 1) || isWord("IN", 1) || isWord("BETWEEN", 1))) {
        neg = true;
        ++i_;
    }
    if (isWord("LIKE")) {
        auto e = make(Expr::Like, i_++);
        e->neg = neg;
        e->a.push_back(std::move(l));
        e->a.push_back(additive());
        // The escape character, if given, is the third child after the value and the pattern.
        if (acceptWord("ESCAPE"))
            e->a.push_back(additive());
        return e;
    }
    if (isWord("IN")) {
        auto e = make(Expr::In, i_++);
        e->neg = neg;
        e->a.push_back(std::move(l));
        expect(Tok::LPar);
        // The tested value is child 0. What it is tested against is either the subquery in `sub`
        // or the listed values from child 1 on.
        if (isWord("SELECT")) {
            e->sub = select();
        } else {
            do
                e->a.push_back(expr());
            while (accept(Tok::Comma));
        }
        expect(Tok::RPar);
        return e;
    }
    if (isWord("BETWEEN")) {
        auto e = make(Expr::Between, i_++);
        e->neg = neg;
        e->a.push_back(std::move(l));
        // The bounds are read below the level of AND, so x BETWEEN 1 AND 5 AND y = 2 ends its
        // range at 5 and leaves the second AND to andExpr().
        e->a.push_back(additive());
        expectWord("AND");
        e->a.push_back(additive());
        return e;
    }
    if (isWord("IS")) {
        auto e = make(Expr::IsNull, i_++);
        // IS NOT NULL is the same node with the negation set.
        e->neg = acceptWord("NOT");
        expectWord("NULL");
        e->a.push_back(std::move(l));
        return e;
    }
    return l;
}

// Plus, minus, the bit operators and || share one level and group from the left: a - b + c is (a -
// b) + c.
ExprP Parser::additive()
{
    Level chain(*this, false);
    ExprP l = multiplicative();
    while (isOp("+") || isOp("-") || isOp("&") || isOp("|") || isOp("^") || isOp("||")) {
        deeper();
        // The node takes the operator's index before the next line reads its text and steps past
        // it.
        auto e = make(Expr::Bin, i_);
        e->text = t_[size_t(i_++)].text;
        e->a.push_back(std::move(l));
        e->a.push_back(multiplicative());
        l = std::move(e);
    }
    return l;
}

// A star met here is a multiplication, because an operand has just been read. A star where an
// operand should begin is dealt with in primary().
ExprP Parser::multiplicative()
{
    Level chain(*this, false);
    ExprP l = unary();
    while (isOp("*") || isOp("/") || isOp("%")) {
        deeper();
        auto e = make(Expr::Bin, i_);
        e->text = t_[size_t(i_++)].text;
        e->a.push_back(std::move(l));
        e->a.push_back(unary());
        l = std::move(e);
    }
    return l;
}

// A sign binds tighter than multiplication: -a * b is (-a) * b. It stays a node of its own even
// before a literal number, and repeated signs nest by recursion, each taking a level.
ExprP Parser::unary()
{
    const bool sign = isOp("-") || isOp("+") || isOp("~");
    Level level(*this, sign);
    if (sign) {
        auto e = make(Expr::Unary, i_);
        e->text = t_[size_t(i_++)].text;
        e->a.push_back(unary());
        return e;
    }
    return postfix();
}

// The tightest binding rung above primary(): in a + b COLLATE x the collation belongs to b alone.
// Repeated COLLATE clauses wrap one another.
ExprP Parser::postfix()
{
    Level chain(*this, false);
    ExprP e = primary();
    while (isWord("COLLATE")) {
        deeper();
        auto c = make(Expr::Collate, i_++);
        // The collation must be a plain word; its name is kept as written and not looked up.
        if (!isType(Tok::Word))
            fail(i_);
        c->text = t_[size_t(i_++)].text;
        c->a.push_back(std::move(e));
        e = std::move(c);
    }
    return e;
}

// Fills the type fields of the given node. For decimal(10, 2) these are name DECIMAL, length 10
// and text DECIMAL(10,2), rebuilt without the spaces. The type name must be a single plain word.
void Parser::typeSpec(Expr &e)
{
    if (!isType(Tok::Word))
        fail(i_);
    e.typeName = t_[size_t(i_++)].text.toUpper();
    e.typeText = e.typeName;
    if (accept(Tok::LPar)) {
        if (isWord("MAX")) {
            // With MAX the numeric length is not set, so only the text tells it from a type
            // without a length.
            ++i_;
            e.typeText += QStringLiteral("(MAX)");
        } else {
            if (!isType(Tok::Num))
                fail(i_);
            // Reads the number without moving on; the next line uses the same token and then steps
            // past it.
            e.typeLen = t_[size_t(i_)].text.toInt();
            e.typeText += QLatin1Char('(') + t_[size_t(i_++)].text;
            if (accept(Tok::Comma)) {
                if (!isType(Tok::Num))
                    fail(i_);
                e.typeText += QLatin1Char(',') + t_[size_t(i_++)].text;
            }
            e.typeText += QLatin1Char(')');
        }
        expect(Tok::RPar);
    }
}

ExprP Parser::primary()
{
    const Token *k = peek();
    if (!k)
        fail(i_);
    // The starting index is kept because the branches move the cursor before they build their
    // node.
    const int at = i_;
    switch (k->type) {
    case Tok::Str:
    // Both kinds of string give the same node. The token index in it still leads back to the
    // token, whose type tells them apart.
    case Tok::NStr: {
        auto e = make(Expr::Str, i_++);
        e->text = k->text;
        return e;
    }
    case Tok::Num: {
        auto e = make(Expr::Num, i_++);
        e->text = k->text;
        return e;
    }
    case Tok::Var: {
        auto e = make(Expr::Var, i_++);
        e->text = k->text;
        return e;
    }
    case Tok::LPar: {
        ++i_;
        // A subquery used as a value and a parenthesised expression are told apart by the first
        // word. The parentheses are kept as a node, so code that looks at what is inside must step
        // through it, as iif() does.
        if (isWord("SELECT")) {
            auto e = make(Expr::Sub, at);
            e->sub = select();
            expect(Tok::RPar);
            return e;
        }
        auto e = make(Expr::Paren, at);
        e->a.push_back(expr());
        expect(Tok::RPar);
        return e;
    }
    case Tok::Op:
        if (k->text == QLatin1String("*")) {  // COUNT(*)
            return make(Expr::Star, i_++);
        }
        fail(i_);
    case Tok::Word:
    case Tok::Name:
        break;
    default:
        fail(i_);
    }
    if (k->type == Tok::Word) {
        if (k->is("NULL")) {
            ++i_;
            return make(Expr::Null, at);
        }
        if (k->is("DEFAULT")) {
            ++i_;
            return make(Expr::Default, at);
        }
        if (k->is("CASE")) {
            ++i_;
            auto e = make(Expr::Case, at);
            // The children lie in one flat list: the operand if there is one, then WHEN and THEN
            // in pairs, then ELSE. CASE x WHEN 1 THEN 'a' ELSE 'b' END gives x, 1, 'a', 'b', and
            // only the two flags tell how to read it.
            if (!isWord("WHEN")) {
                e->hasOperand = true;
                e->a.push_back(expr());
            }
            // At least one WHEN is required, also after an operand.
            if (!isWord("WHEN"))
                fail(i_);
            while (acceptWord("WHEN")) {
                e->a.push_back(expr());
                expectWord("THEN");
                e->a.push_back(expr());
            }
            if (acceptWord("ELSE")) {
                e->hasElse = true;
                e->a.push_back(expr());
            }
            expectWord("END");
            return e;
        }
        // CAST and CONVERT are not reserved: without a parenthesis they are read further down as
        // ordinary names.
        if (k->is("CAST") && isType(Tok::LPar, 1)) {
            i_ += 2;
            auto e = make(Expr::Cast, at);
            e->a.push_back(expr());
            expectWord("AS");
            typeSpec(*e);
            expect(Tok::RPar);
            return e;
        }
        if (k->is("CONVERT") && isType(Tok::LPar, 1)) {
            i_ += 2;
            auto e = make(Expr::Convert, at);
            // CONVERT has the type first, then the value, then an optional style, which becomes
            // child 1.
            typeSpec(*e);
            expect(Tok::Comma);
            e->a.push_back(expr());
            if (accept(Tok::Comma))
                e->a.push_back(expr());
            expect(Tok::RPar);
            return e;
        }
        if (k->is("CURRENT_TIMESTAMP")) {
            ++i_;
            auto e = make(Expr::Func, at);
            // Given the same node as a call of GETDATE(), so whatever walks the tree has one case
            // less to know.
            e->text = QStringLiteral("getdate");
            return e;
        }
        // LEFT and RIGHT are reserved for the joins, but before a parenthesis they are the string
        // functions. Any other reserved word here is a syntax error, which is how a missing
        // operand is noticed, as in WHERE a = ORDER BY b.
        const bool fn = isType(Tok::LPar, 1) && (k->is("LEFT") || k->is("RIGHT"));
        if (!fn && reserved().contains(k->text.toUpper()))
            fail(i_);
    }
    // name chain: a, t.a, dbo.t.a, dbo.fn(...), t.*
    QStringList parts;
    parts << t_[size_t(i_++)].text;
    while (isType(Tok::Dot)) {
        ++i_;
        if (isOp("*")) {
            ++i_;
            auto e = make(Expr::Star, at);
            // dbo.t.* is cut to t.*, whatever the case of dbo. Another owner is kept.
            if (parts.size() >= 2 && parts.at(parts.size() - 2).compare(QLatin1String("dbo"), Qt::CaseInsensitive) == 0)
                parts = parts.mid(parts.size() - 1);
            e->parts = parts;
            return e;
        }
        if (isType(Tok::Dot)) {
            // Holds the place of the missing owner in db..T.col, so the parts become db, an empty
            // one, T and col, of which the last two are kept below.
            parts << QString();
            continue;
        }
        // After a dot a reserved word is accepted as well, so t.Key is a column.
        if (!isType(Tok::Word) && !isType(Tok::Name))
            fail(i_);
        parts << t_[size_t(i_++)].text;
    }
    // A bracketed name with no owner before it cannot be called: [f](x) fails, dbo.[f](x) does
    // not.
    if (isType(Tok::LPar)) {
        // function call; an owner (dbo.) before the name is dropped
        if (k->type == Tok::Name && parts.size() == 1)
            fail(i_);
        ++i_;
        auto e = make(Expr::Func, at);
        // Lower case, so that LEN and len are one function to whatever compares the text.
        e->text = parts.last().toLower();
        if (parts.size() > 1)
            e->parts = parts;  // as written: a user function's owner and name
        // An empty argument list is allowed, as in GETDATE().
        if (!isType(Tok::RPar)) {
            if (acceptWord("DISTINCT"))
                e->distinct = true;
            else
                acceptWord("ALL");
            do
                e->a.push_back(expr());
            while (accept(Tok::Comma));
        }
        expect(Tok::RPar);
        // Only the bare name is the built-in; dbo.iif(...) stays a call of a user's function.
        if (e->text == QLatin1String("iif") && parts.size() == 1)
            return iif(std::move(e));
        return e;
    }
    // column: drop the owner of a three- or four-part name (dbo.T.col, db.dbo.T.col)
    if (parts.size() >= 3)
        parts = parts.mid(parts.size() - 2);
    // One or two parts are left by now: the column, with its table or alias before it if one was
    // written.
    auto e = make(Expr::Col, at);
    e->parts = parts;
    return e;
}

// IIF(c, a, b) is the server's CASE WHEN c THEN a ELSE b END, typed as one
// (its result by the precedence of its two values), never the engine's own iif.
ExprP Parser::iif(ExprP call)
{
    // The count is checked first, as the code below relies on there being a child 0.
    if (call->a.size() != 3)
        throw Fail{174, QStringLiteral("The iif function requires 3 argument(s).")};
    static const QSet<int> conditions = {Expr::Cmp, Expr::Between, Expr::In, Expr::Like, Expr::IsNull,
                                         Expr::Exists, Expr::Not, Expr::And, Expr::Or};
    const Expr *c = call->a[0].get();
    // Looks through any parentheses, so IIF((a = 1), 2, 3) passes as IIF(a = 1, 2, 3) does, while
    // IIF(a, 2, 3) is refused with error 4145.
    while (c->k == Expr::Paren)
        c = c->a[0].get();
    if (!conditions.contains(c->k))
        throw Fail{4145, QStringLiteral("An expression of non-boolean type specified in a context where a condition is expected, near ','.")};
    auto e = make(Expr::Case, call->tok);
    e->hasElse = true;
    // The three arguments already lie in the order a CASE keeps its children, condition, value,
    // ELSE value, so the list is moved over whole.
    e->a = std::move(call->a);
    return e;
}

std::unique_ptr<Stmt> Parser::insert()
{
    auto s = std::make_unique<Stmt>();
    s->k = Stmt::Insert;
    expectWord("INSERT");
    acceptWord("INTO");
    s->table = tableName();
    hints();
    // A parenthesis here opens the column list, unless SELECT follows it: INSERT T (SELECT ...)
    // has a query in parentheses and no columns.
    if (isType(Tok::LPar) && !isWord("SELECT", 1)) {
        ++i_;
        s->hasColumns = true;
        do {
            QStringList parts;
            parts << ident();
            while (accept(Tok::Dot))
                parts << ident();
            // Only the last part of a qualified column name is kept: T.a becomes a.
            s->columns << parts.last();
        } while (accept(Tok::Comma));
        expect(Tok::RPar);
    }
    if (acceptWord("VALUES")) {
        // Each parenthesised group is one row. The rows are not compared with each other or with
        // the column list for their length.
        do {
            expect(Tok::LPar);
            std::vector<ExprP> row;
            do
                row.push_back(expr());
            while (accept(Tok::Comma));
            expect(Tok::RPar);
            s->rows.push_back(std::move(row));
        } while (accept(Tok::Comma));
    } else if (isWord("SELECT")) {
        s->select = select();
    } else if (isType(Tok::LPar) && isWord("SELECT", 1)) {
        ++i_;
        s->select = select();
        expect(Tok::RPar);
    } else if (isWord("DEFAULT") && isWord("VALUES", 1)) {
        // DEFAULT VALUES has no rows; the flag tells it from the other forms.
        i_ += 2;
        s->defaultValues = true;
    } else {
        fail(i_);
    }
    return s;
}

std::unique_ptr<Stmt> Parser::update()
{
    auto s = std::make_unique<Stmt>();
    s->k = Stmt::Update;
    expectWord("UPDATE");
    if (isWord("TOP"))
        fail(i_);
    s->table = tableName();
    hints();
    // No alias is read after the target. An update through an alias names it as the table and
    // declares it in FROM: UPDATE a SET x = 1 FROM T a.
    expectWord("SET");
    do {
        Assign a;
        QStringList parts;
        parts << ident();
        while (accept(Tok::Dot))
            parts << ident();
        a.column = parts.last();
        // Only the plain equals sign assigns here; a compound form such as += is refused.
        if (!isOp("="))
            fail(i_);
        ++i_;
        // The value may be the word DEFAULT, which primary() turns into a node of its own.
        a.value = expr();
        s->sets.push_back(std::move(a));
    } while (accept(Tok::Comma));
    if (acceptWord("FROM")) {
        do
            s->from.push_back(tableExpr(false));
        while (accept(Tok::Comma));
    }
    if (acceptWord("WHERE"))
        s->where = expr();
    return s;
}

std::unique_ptr<Stmt> Parser::del()
{
    auto s = std::make_unique<Stmt>();
    s->k = Stmt::Delete;
    expectWord("DELETE");
    // This FROM is optional and only introduces the target. The second one below lists the sources
    // to join with, as in DELETE FROM T FROM T JOIN U ON T.id = U.id.
    acceptWord("FROM");
    s->table = tableName();
    hints();
    if (acceptWord("FROM")) {
        do
            s->from.push_back(tableExpr(false));
        while (accept(Tok::Comma));
    }
    if (acceptWord("WHERE"))
        s->where = expr();
    return s;
}

std::unique_ptr<Stmt> Parser::ifExists()
{
    auto s = std::make_unique<Stmt>();
    s->k = Stmt::If;
    expectWord("IF");
    // IF EXISTS and IF NOT EXISTS are the only conditions read; the NOT goes into a flag and the
    // query into `cond`.
    s->ifNot = acceptWord("NOT");
    expectWord("EXISTS");
    expect(Tok::LPar);
    s->cond = select();
    expect(Tok::RPar);
    // The body must change data, so the SELECT that statement(true) would take is refused here.
    if (!isWord("INSERT") && !isWord("UPDATE") && !isWord("DELETE"))
        fail(i_);
    s->body = statement(true);
    return s;
}

std::unique_ptr<Stmt> Parser::alter()
{
    // Kept for the generic case below, which hands over the statement from its first word although
    // the table name has been read by then.
    const int start = i_;
    expectWord("ALTER");
    if (!isWord("TABLE"))
        fail(i_);
    ++i_;
    TableName table = tableName();
    // the engine cannot change a column's type or nullness in place
    if (isWord("ALTER"))
        fail(i_);
    if (isWord("DROP") && isWord("CONSTRAINT", 1)) {
        // DROP CONSTRAINT name: a key ALTER TABLE added
        i_ += 2;
        auto s = std::make_unique<Stmt>();
        s->k = Stmt::Keys;
        s->table = table;
        KeyDef k;
        k.constraint = k.drop = true;
        k.name = ident();
        // One constraint per statement: a comma and a second name fail here.
        expectEnd();
        s->keys.push_back(std::move(k));
        return s;
    }
    {
        // ADD of PRIMARY KEY and UNIQUE constraints, as the server's scripts
        // write them (WITH CHECK or NOCHECK before ADD: the existing rows are
        // checked for these whatever it says)
        const int at = i_;
        // These words may turn out to belong to a statement that is not read here, so skipping
        // them is provisional: `at` marks where to return to.
        if (isWord("WITH") && (isWord("CHECK", 1) || isWord("NOCHECK", 1)))
            i_ += 2;
        if (acceptWord("ADD") && (isWord("CONSTRAINT") || isWord("PRIMARY") || isWord("UNIQUE"))) {
            auto s = std::make_unique<Stmt>();
            s->k = Stmt::Keys;
            s->table = table;
            bool keys = true;
            do {
                KeyDef k;
                k.constraint = true;
                // A single entry that is no key gives up the whole list, and the keys read so far
                // are discarded with it. ADD CONSTRAINT u UNIQUE (a), CONSTRAINT f FOREIGN KEY ...
                // therefore goes on as one generic statement.
                if (!(keys = keyConstraint(k)))
                    break;
                s->keys.push_back(std::move(k));
            } while (accept(Tok::Comma));
            if (keys) {
                expectEnd();
                return s;
            }
        }
        // keyConstraint() may have read a name before it said no, so the cursor goes back to just
        // after the table's name and the tests below see the text afresh.
        i_ = at;
    }
    if (!isWord("ADD") || isWord("CONSTRAINT", 1) || isWord("PRIMARY", 1) || isWord("FOREIGN", 1)
        || isWord("UNIQUE", 1) || isWord("CHECK", 1)) {
        auto g = std::make_unique<Stmt>();
        g->k = Stmt::Generic;
        // A generic statement is only a token range, first to one past last, with nothing in it
        // checked here. Setting the cursor to the end afterwards satisfies the final expectEnd().
        g->first = start;
        g->last = end_;
        i_ = end_;
        return g;
    }
    ++i_;
    auto s = std::make_unique<Stmt>();
    s->k = Stmt::AlterAdd;
    s->table = table;
    do {
        ColumnDef c;
        acceptWord("COLUMN");
        c.name = ident();
        // A throwaway node: typeSpec() writes into an expression, and two of its fields are copied
        // out.
        Expr type;
        typeSpec(type);
        c.type = type.typeText;
        c.typeName = type.typeName;
        // The column's options may come in any order. The loop ends at the first word that is none
        // of them, and what follows must then be a comma or the end.
        for (;;) {
            if (isWord("NOT") && isWord("NULL", 1)) {
                i_ += 2;
                c.notNull = true;
            } else if (acceptWord("NULL")) {
                c.explicitNull = true;
            } else if (acceptWord("CONSTRAINT")) {
                c.constraint = ident();
            } else if (acceptWord("DEFAULT")) {
                // Takes a single operand, such as 0, 'x', getdate() or an expression in
                // parentheses, and leaves a following NOT NULL to the loop.
                c.def = postfix();
                c.hasDefault = true;
            } else if (acceptWord("COLLATE")) {
                if (!isType(Tok::Word))
                    fail(i_);
                c.collate = t_[size_t(i_++)].text;
            } else {
                break;
            }
        }
        s->adds.push_back(std::move(c));
    } while (accept(Tok::Comma));
    return s;
}

// Picks the reader by the first word. With `nested` set, for the body of an IF, only SELECT,
// INSERT, UPDATE and DELETE are let through.
std::unique_ptr<Stmt> Parser::statement(bool nested)
{
    Level level(*this);
    const Token *k = peek();
    if (!k)
        fail(i_);
    auto simple = [&](Stmt::K kind) {
        auto s = std::make_unique<Stmt>();
        s->k = kind;
        return s;
    };
    if (k->is("SELECT")) {
        // A SELECT of @@TRANCOUNT alone gets its own statement kind. It may be bare, followed by a
        // name, or by AS and a name, and has to reach the end of the range; with anything more it
        // is an ordinary query.
        if (isType(Tok::Var, 1) && peek(1)->text.compare(QLatin1String("@@TRANCOUNT"), Qt::CaseInsensitive) == 0
            && (i_ + 2 == end_ || (isWord("AS", 2) && isIdent(3) && i_ + 4 == end_) || (isIdent(2) && i_ + 3 == end_))) {
            auto s = simple(Stmt::TranCount);
            // Anything beyond the two words means a column name, which is the last token in both
            // forms: in SELECT @@TRANCOUNT AS n, four tokens, it is the one at offset 3.
            if (i_ + 2 < end_)
                s->setValue = peek(end_ - i_ - 1)->text;  // the column's name
            i_ = end_;
            return s;
        }
        auto s = simple(Stmt::Query);
        s->select = select();
        return s;
    }
    if (k->is("INSERT"))
        return insert();
    if (k->is("UPDATE"))
        return update();
    if (k->is("DELETE"))
        return del();
    if (nested)
        fail(i_);
    if (k->is("IF"))
        return ifExists();
    if (k->is("BEGIN") || k->is("COMMIT") || k->is("ROLLBACK")) {
        const Stmt::K kind = k->is("BEGIN") ? Stmt::Begin : k->is("COMMIT") ? Stmt::Commit : Stmt::Rollback;
        ++i_;
        if (kind == Stmt::Begin) {
            // BEGIN must be followed by TRAN or TRANSACTION, so a BEGIN ... END block is refused
            // and the error names BEGIN.
            if (!acceptWord("TRAN") && !acceptWord("TRANSACTION"))
                fail(i_ - 1);
        } else if (!acceptWord("TRAN") && !acceptWord("TRANSACTION")) {
            // COMMIT and ROLLBACK may stand alone or be followed by WORK.
            acceptWord("WORK");
        }
        if (isIdent() || isType(Tok::Var))
            ++i_;  // a transaction name changes nothing
        return simple(kind);
    }
    if (k->is("SET")) {
        // No variable is ever declared in this grammar, so every SET @x ends in the server's error
        // for an undeclared one.
        if (isType(Tok::Var, 1))
            throw Fail{137, QStringLiteral("Must declare the scalar variable \"%1\".").arg(peek(1)->text)};
        ++i_;
        return setting();
    }
    if (k->is("GO")) {
        ++i_;
        // The repeat count in GO 5 is read and ignored.
        if (isType(Tok::Num))
            ++i_;
        return simple(Stmt::Noop);
    }
    if (k->is("ALTER"))
        return alter();
    if (k->is("TRUNCATE")) {
        ++i_;
        expectWord("TABLE");
        // TRUNCATE TABLE is a delete without a condition, and the flag keeps the two apart.
        auto s = simple(Stmt::Delete);
        s->table = tableName();
        s->truncate = true;
        return s;
    }
    if (k->is("CREATE")) {
        // CREATE [UNIQUE] [[NON]CLUSTERED] INDEX
        int j = i_ + 1;
        if (isWord("UNIQUE", j - i_))
            ++j;
        if (isWord("CLUSTERED", j - i_) || isWord("NONCLUSTERED", j - i_))
            ++j;
        // The optional words were only looked at, not read: createIndex() starts again from
        // CREATE.
        if (isWord("INDEX", j - i_))
            return createIndex();
    }
    if (k->is("CREATE") && isWord("VIEW", 1))
        return createView();
    // Stopped here because the generic branch below would otherwise pass such a CREATE on as it
    // stands.
    if (k->is("CREATE") && (isWord("TEMP", 1) || isWord("TEMPORARY", 1) || isWord("VIRTUAL", 1)))
        throw Fail{343, QStringLiteral("Unknown object type '%1' used in a CREATE, DROP, or ALTER statement.").arg(peek(1)->text)};
    if (k->is("CREATE") || k->is("DROP")) {
        auto g = simple(Stmt::Generic);
        // Has to be set before tableExpressions() runs, which starts its scan from it and moves
        // the cursor.
        g->first = i_;
        g->last = end_;
        if (k->is("CREATE") && isWord("TABLE", 1))
            tableExpressions(*g);
        // Goes to the end whatever tableExpressions() has read, since the generic range covers all
        // of the statement.
        i_ = end_;
        return g;
    }
    fail(i_);
}

// The DEFAULT, CHECK and computed column expressions of a CREATE TABLE,
// read as any expression is, so that they are translated as any other
// (the rest of the table's text reaches the engine nearly as written).
void Parser::tableExpressions(Stmt &g)
{
    // `depth` counts the open parentheses, and at 1 the scan is directly inside the column list.
    // `item` is the index of the first token of the current column or constraint, -1 until the
    // list opens.
    int depth = 0, item = -1;
    for (int i = g.first + 2; i < g.last; ++i) {
        const Token &k = t_[size_t(i)];
        if (k.type == Tok::LPar) {
            if (++depth == 1 && item < 0)
                item = i + 1;
            continue;
        }
        if (k.type == Tok::RPar) {
            // The end of the column list ends the scan, so nothing after it is looked at.
            if (--depth == 0)
                return;
            continue;
        }
        // Inside a type's or a key's own parentheses nothing counts: the comma of decimal(10,2)
        // lies at depth 2 and does not start a new item.
        if (depth != 1 || item < 0)
            continue;
        if (k.type == Tok::Comma) {
            item = i + 1;
            continue;
        }
        TableExpr x;
        if (k.is("DEFAULT") && !t_[size_t(i - 1)].is("SET")) {  // not ON DELETE SET DEFAULT
            x.k = TableExpr::Default;
        } else if (k.is("CHECK")) {
            x.k = TableExpr::Check;
            // NOT FOR REPLICATION stands between CHECK and its condition and is skipped, so that
            // the expression starts at the parenthesis.
            if (i + 3 < g.last && t_[size_t(i + 1)].is("NOT") && t_[size_t(i + 2)].is("FOR") && t_[size_t(i + 3)].is("REPLICATION"))
                i += 3;
        } else if (k.is("AS") && i == item + 1) {
            x.k = TableExpr::Computed;
        } else {
            continue;
        }
        // The expression readers work from the shared cursor, so it is put on the first token
        // after the keyword.
        i_ = i + 1;
        x.first = i_;
        x.item = item;
        // Each kind is read only as far as it can reach: a default may carry a sign, as in DEFAULT
        // -1, a check is one parenthesised condition, and a computed column is a full expression.
        x.e = x.k == TableExpr::Default ? unary() : x.k == TableExpr::Check ? postfix() : expr();
        x.last = i_;
        // The loop's own step then lands on the first token after the expression, whose
        // parentheses never reach `depth`. With CREATE at 0 in CREATE TABLE t (a int DEFAULT (0),
        // b AS a * 2), the default covers tokens 7 to 9 and the scan goes on at the comma, 10.
        i = i_ - 1;
        g.tableExprs.push_back(std::move(x));
    }
}

// CREATE VIEW [owner.]name [(column, ...)] AS query. The body is a query of
// the dialect, translated as any other: what the dialect does not read is
// the server's syntax error when the view is made, never a view the engine
// would answer with its own meanings. The options the engine cannot keep
// (SCHEMABINDING, ENCRYPTION, VIEW_METADATA, CHECK OPTION) are refused.
std::unique_ptr<Stmt> Parser::createView()
{
    auto g = std::make_unique<Stmt>();
    g->k = Stmt::Generic;
    g->first = i_;
    expectWord("CREATE");
    expectWord("VIEW");
    g->table = tableName();
    // A view's name may have an owner, which tableName() drops, but no database.
    if (!g->table.db.isEmpty())
        throw Fail{166, QStringLiteral("'CREATE/ALTER VIEW' does not allow specifying the database name as a prefix to the object name.")};
    if (accept(Tok::LPar)) {
        g->hasColumns = true;
        do
            g->columns << ident();
        while (accept(Tok::Comma));
        expect(Tok::RPar);
    }
    // The error names the word after WITH, that is the option itself.
    if (isWord("WITH"))
        fail(i_ + 1);
    expectWord("AS");
    // The token range stops after AS: it covers only the head of the statement, while the body is
    // held in `select`.
    g->last = i_;
    if (!isWord("SELECT"))
        fail(i_);
    g->select = select();
    // Meets the WITH CHECK OPTION that select() leaves unread, so the error names CHECK.
    if (isWord("WITH"))
        fail(i_ + 1);
    expectEnd();
    return g;
}

// CREATE [UNIQUE] [CLUSTERED | NONCLUSTERED] INDEX name ON table (column
// [ASC | DESC], ...) [INCLUDE (column, ...)] [WHERE filter] [WITH (option = value, ...) |
// WITH option, ...] [ON filegroup], as the server's scripts write it.
std::unique_ptr<Stmt> Parser::createIndex()
{
    auto s = std::make_unique<Stmt>();
    s->k = Stmt::Keys;
    KeyDef k;
    expectWord("CREATE");
    // Set before the options are read, because indexOptions() tests it for IGNORE_DUP_KEY.
    k.unique = acceptWord("UNIQUE");
    if (acceptWord("CLUSTERED"))
        k.clustered = 1;
    else if (acceptWord("NONCLUSTERED"))
        k.clustered = 0;
    expectWord("INDEX");
    k.name = ident();
    expectWord("ON");
    s->table = tableName();
    keyColumns(k.cols, &k.desc);
    // Included columns have no direction, hence the null: an ASC or DESC among them is a syntax
    // error.
    if (acceptWord("INCLUDE"))
        keyColumns(k.include, nullptr);
    if (acceptWord("WHERE"))
        k.where = expr();
    indexOptions(k, true);
    // Can only be judged here, once both the filter and the options have been read.
    if (k.where && k.ignoreDup)  // the engine's checks do not read an index's filter
        throw Fail{102, QStringLiteral("Incorrect syntax near 'IGNORE_DUP_KEY': not with a filtered index.")};
    fileGroup();
    expectEnd();
    s->keys.push_back(std::move(k));
    return s;
}

// [CONSTRAINT name] {PRIMARY KEY | UNIQUE} [CLUSTERED | NONCLUSTERED]
// (column [ASC | DESC], ...) [WITH ...] [ON filegroup]. False, having
// read part of it, when it is no key (a DEFAULT, FOREIGN KEY or CHECK).
bool Parser::keyConstraint(KeyDef &k)
{
    if (acceptWord("CONSTRAINT"))
        k.name = ident();
    if (acceptWord("PRIMARY")) {
        expectWord("KEY");
        // A primary key counts as unique too, which lets indexOptions() accept IGNORE_DUP_KEY for
        // it.
        k.primary = k.unique = true;
    } else if (acceptWord("UNIQUE")) {
        k.unique = true;
    } else {
        // The cursor may already be past CONSTRAINT and the name; alter() moves it back.
        return false;
    }
    if (acceptWord("CLUSTERED"))
        k.clustered = 1;
    else if (acceptWord("NONCLUSTERED"))
        k.clustered = 0;
    keyColumns(k.cols, &k.desc);
    indexOptions(k, false);
    fileGroup();
    return true;
}

void Parser::keyColumns(QStringList &cols, std::vector<bool> *desc)
{
    expect(Tok::LPar);
    do {
        cols << ident();
        // Noted before the word is read. One entry is added per column, so the two lists stay in
        // step: (a DESC, b) gives a, b and true, false.
        const bool down = isWord("DESC");
        if (desc) {
            if (!acceptWord("ASC"))
                acceptWord("DESC");
            desc->push_back(down);
        }
    } while (accept(Tok::Comma));
    expect(Tok::RPar);
}

// WITH (option = value, ...), or the older WITH option [= value], ... (an
// option alone is ON). Every option but IGNORE_DUP_KEY and DROP_EXISTING
// only says how the server stores the index: the engine answers the same
// without it.
void Parser::indexOptions(KeyDef &k, bool index)
{
    if (!isWord("WITH"))
        return;
    ++i_;
    // Remembers which form is being read: the parenthesised list needs a value for each option and
    // a closing parenthesis, the older form does not.
    const bool listed = accept(Tok::LPar);
    static const QSet<QString> onOff = {
        QStringLiteral("PAD_INDEX"), QStringLiteral("SORT_IN_TEMPDB"), QStringLiteral("IGNORE_DUP_KEY"),
        QStringLiteral("STATISTICS_NORECOMPUTE"), QStringLiteral("STATISTICS_INCREMENTAL"), QStringLiteral("DROP_EXISTING"),
        QStringLiteral("ONLINE"), QStringLiteral("ALLOW_ROW_LOCKS"), QStringLiteral("ALLOW_PAGE_LOCKS"),
        QStringLiteral("OPTIMIZE_FOR_SEQUENTIAL_KEY")};
    const QString what = index ? QStringLiteral("CREATE INDEX") : QStringLiteral("ALTER TABLE");
    do {
        if (!isType(Tok::Word))
            fail(i_);
        const QString option = t_[size_t(i_++)].text.toUpper();
        const bool known = onOff.contains(option) || option == QLatin1String("FILLFACTOR") || option == QLatin1String("MAXDOP")
            || option == QLatin1String("DATA_COMPRESSION");
        // DROP_EXISTING makes sense only for CREATE INDEX, so a key constraint reports it as
        // unknown. The error text names the statement by `what`.
        if (!known || (!index && option == QLatin1String("DROP_EXISTING")))
            throw Fail{155, QStringLiteral("'%1' is not a recognized %2 option.").arg(option, what)};
        // Holds for an option named alone; a written ON or OFF replaces it.
        bool on = true;
        if (isOp("=")) {
            ++i_;
            const Token *v = peek();
            if (!v)
                fail(i_);
            if (onOff.contains(option)) {
                if (!v->is("ON") && !v->is("OFF"))
                    fail(i_);
                on = v->is("ON");
            } else if (option == QLatin1String("DATA_COMPRESSION")) {
                if (!v->is("NONE") && !v->is("ROW") && !v->is("PAGE"))
                    fail(i_);
            } else if (v->type != Tok::Num || v->text.toInt() < 0 || v->text.toInt() > (option == QLatin1String("MAXDOP") ? 64 : 100)) {
                // Only FILLFACTOR and MAXDOP get this far: a number from 0 to 100 for the first
                // and from 0 to 64 for the second.
                fail(i_);
            }
            ++i_;
        } else if (listed || !onOff.contains(option)) {
            fail(i_);  // only the older form names an option alone
        }
        // Only these two leave a trace in the key; the rest are checked and forgotten. If one is
        // repeated, the last value holds.
        if (option == QLatin1String("IGNORE_DUP_KEY"))
            k.ignoreDup = on;
        else if (option == QLatin1String("DROP_EXISTING"))
            k.dropExisting = on;
    } while (accept(Tok::Comma));
    if (listed)
        expect(Tok::RPar);
    // Checked after the whole list, and only when the option ended up ON: IGNORE_DUP_KEY = OFF is
    // fine on an index that is not unique.
    if (k.ignoreDup && !k.unique)
        throw Fail{1916, QStringLiteral("CREATE INDEX options nonunique and ignore_dup_key are mutually exclusive.")};
}

// ON [PRIMARY] (or "default"): the engine keeps one file, the server's
// only filegroup of a database its scripts make; another is none here.
void Parser::fileGroup()
{
    if (!acceptWord("ON"))
        return;
    // The token types are tested directly because PRIMARY is a reserved word, which ident() would
    // refuse. The forms PRIMARY, [PRIMARY] and 'PRIMARY' all pass.
    const Token *g = peek();
    if (!g || (g->type != Tok::Word && g->type != Tok::Name && g->type != Tok::Str))
        fail(i_);
    ++i_;
    if (g->text.compare(QLatin1String("PRIMARY"), Qt::CaseInsensitive) != 0 && g->text.compare(QLatin1String("default"), Qt::CaseInsensitive) != 0)
        throw Fail{1921, QStringLiteral("Invalid filegroup '%1' specified.").arg(g->text)};
}

// SET option[, option ...] value: the options upper case, the value as
// written (a word, number, or a string's text). TRANSACTION ISOLATION LEVEL
// names its level in words; IDENTITY_INSERT names its table first.
std::unique_ptr<Stmt> Parser::setting()
{
    auto s = std::make_unique<Stmt>();
    s->k = Stmt::Set;
    // statement() has already read SET, so the cursor stands on the first option.
    const Token *opt = peek();
    if (!opt || opt->type != Tok::Word)
        fail(i_);
    if (acceptWord("TRANSACTION")) {
        expectWord("ISOLATION");
        expectWord("LEVEL");
        s->setOptions << QStringLiteral("TRANSACTION ISOLATION LEVEL");
        QStringList level;
        // Takes every word that follows and joins them with single spaces: read uncommitted
        // becomes READ UNCOMMITTED. Whether such a level exists is not checked here.
        while (!atEnd() && isType(Tok::Word))
            level << t_[size_t(i_++)].text.toUpper();
        if (level.isEmpty())
            fail(i_);
        s->setValue = level.join(QLatin1Char(' '));
        return s;
    }
    if (acceptWord("IDENTITY_INSERT")) {
        s->setOptions << QStringLiteral("IDENTITY_INSERT");
        // The name ends at ON or OFF, as no dot follows it, and the value is read below like any
        // other.
        s->table = tableName();
    } else {
        for (;;) {
            if (!isType(Tok::Word))
                fail(i_);
            // Several options can share one value: SET ANSI_NULLS, QUOTED_IDENTIFIER ON gives two
            // options and the value ON. The names are not checked here.
            s->setOptions << t_[size_t(i_++)].text.toUpper();
            if (!accept(Tok::Comma))
                break;
        }
    }
    // the value: ON/OFF, a number (LOCK_TIMEOUT -1), a word or a string
    if (isOp("-") && isType(Tok::Num, 1)) {
        // The minus sign is a token of its own, so it is put back in front of the number.
        s->setValue = QLatin1Char('-') + t_[size_t(i_ + 1)].text;
        i_ += 2;
    } else if (isType(Tok::Word) || isType(Tok::Num) || isType(Tok::Str) || isType(Tok::NStr) || isType(Tok::Name)) {
        s->setValue = t_[size_t(i_++)].text;
    } else {
        fail(i_);
    }
    return s;
}

} // namespace

// Reads exactly one statement from the tokens `first` up to, but not including, `last`, and throws
// Fail if it cannot or if any token is left over. Token indexes in the tree count from the start
// of the vector, not from `first`, so they are to be used with the same vector.
std::unique_ptr<Stmt> ParseStatement(const std::vector<Token> &tokens, int first, int last)
{
    Parser p(tokens, first, last);
    auto s = p.statement();
    p.expectEnd();
    return s;
}

} // namespace tsql

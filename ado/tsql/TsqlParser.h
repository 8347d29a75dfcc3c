#pragma once
// Parser of one statement's tokens into the tree.
#include "ado/tsql/TsqlTree.h"

namespace tsql {

// A parse failure: native number and SQL Server's wording.
struct Fail {
    long native = 102;
    QString description;
};

// Parses tokens [first, last) as one statement; throws Fail.
std::unique_ptr<tree::Stmt> ParseStatement(const std::vector<Token> &tokens, int first, int last);

// SQL Server's wording for a syntax error near a token.
QString NearText(const Token &t);

} // namespace tsql

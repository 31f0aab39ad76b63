#pragma once

#include "platform/db/Connection.h"

// Checks with gtest assertions that the database holds exactly the tables of SchemaColumns.h, each
// with its columns in order, declared as the kind says and behaving so (text compares without
// regard to case, yes/no turns Null into 0, date columns read back as date-time). Changes nothing.
void expectCompleteSchema(db::Connection& conn);

#pragma once

#include "designer/stylesheet/CStyleSheet.h"
#include "designer/stylesheet/CStyleSheetRule.h"
#include "designer/stylesheet/StyleValue.h"

#include <QString>

#include <gtest/gtest.h>

// What the style tests share.
namespace sarvik2 {

using Rule = CStyleSheetRule;

// A new rule of the sheet, based on `base` when one is given.
inline CStyleSheetRule* addRule(CStyleSheet& sheet, const char16_t* name, CStyleSheetRule* base = nullptr)
{
    CStyleSheetRule* rule = nullptr;
    EXPECT_EQ(sheet.AddRule(name, &rule), S_OK);
    if (base)
        rule->SetBase(base);
    return rule;
}

// Cells of one kind each.

inline StyleValue keyword(int code)
{
    StyleValue v;
    v.setIntegerOrKeyword(code, kind::Keyword);
    return v;
}

inline StyleValue number(float v, int k)
{
    StyleValue cell;
    cell.setFloat(v, k);
    return cell;
}

inline StyleValue text(const QString& t, int k = kind::String)
{
    StyleValue cell;
    cell.setText(t, k);
    return cell;
}

} // namespace sarvik2

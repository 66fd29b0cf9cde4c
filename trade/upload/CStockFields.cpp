/*
 * Checks a cell's text against a table that holds, per field, a name, a tick box, a kind of check,
 * two bounds and the error texts. A field's index is its position in kFields, so the order of the
 * rows must agree with kModel and kQuantity, and it is also the number the import dialog writes to
 * the upload file. A failed check hands back the text to show; an empty string means the cell
 * passed or the index is out of range.
 */
#include "trade/upload/CStockFields.h"

#include "win32/utf8.h"

namespace {

enum class Check { kLength, kQuantity, kPrice };

struct FieldRow {
    const wchar_t* name;
    const wchar_t* tickBox;
    Check check;
    // Both bounds are inclusive. They count UTF-16 units for kLength but UTF-8 bytes for kQuantity
    // and kPrice, and kPrice does not look at the minimum.
    size_t minimum;
    size_t maximum;
    const wchar_t* lengthError;
    // Must be set in a kPrice row, because Validate builds a std::wstring from it and that must
    // not be given null. The other kinds don't read it.
    const wchar_t* charactersError;
};

// clang-format off
const FieldRow kFields[CStockFields::kCount] = {
    {L"型号", L"chkModel", Check::kLength, 2, 64, L"型号错误(字符长度2-64之间)", nullptr},
    {L"品牌", L"chkBrand", Check::kLength, 0, 32, L"品牌错误(字符长度0-32之间)", nullptr},
    {L"入库位置", L"chkPos", Check::kLength, 0, 32, L"入库位置错误(字符长度0-32之间)", nullptr},
    {L"入库数量", L"chkCount", Check::kQuantity, 1, 10, L"入库数量错误(必需为数字且不超过10位)", nullptr},
    {L"库存类型", L"chkType", Check::kLength, 0, 10, L"库存类型错误(字符长度0-10之间)", nullptr},
    {L"品质", L"chkQuality", Check::kLength, 0, 16, L"品质错误(字符长度0-16之间)", nullptr},
    {L"封装", L"chkPackage", Check::kLength, 0, 32, L"封装错误(字符长度0-32之间)", nullptr},
    {L"年份(批号)", L"chkBatch", Check::kLength, 0, 16, L"年份（批号）错误(字符长度0-16之间)", nullptr},
    {L"包装", L"chkCasing", Check::kLength, 0, 32, L"包装错误(字符长度0-32之间)", nullptr},
    {L"采购价(含税)", L"chkPriceYes", Check::kPrice, 0, 10, L"采购价（含税）错误(字符长度0-10之间)", L"采购价（含税）错误(必需由数字或点组成)"},
    {L"采购价(未税)", L"chkPriceNo", Check::kPrice, 0, 10, L"采购价（未税）错误(字符长度0-10之间)", L"采购价（未税）错误(必需由数字或点组成)"},
    {L"销售定价", L"chkSalePrice", Check::kPrice, 0, 10, L"销售定价错误(字符长度0-10之间)", L"销售定价错误(必需由数字或点组成)"},
    {L"建议销售价", L"chkSuggest", Check::kPrice, 0, 10, L"建议销售价错误(字符长度0-10之间)", L"建议销售价错误(必需由数字或点组成)"},
    {L"单位", L"chkUnit", Check::kLength, 0, 12, L"单位错误(字符长度0-12之间)", nullptr},
    {L"仓库", L"chkRep", Check::kLength, 0, 32, L"仓库错误(字符长度0-32之间)", nullptr},
    {L"产品类型", L"chkModelType", Check::kLength, 0, 16, L"产品类型错误(字符长度0-16之间)", nullptr},
    {L"备注", L"chkNote", Check::kLength, 0, 128, L"备注错误(字符长度0-128之间)", nullptr},
    {L"标记", L"chkTag", Check::kLength, 0, 64, L"标记错误(字符长度0-64之间)", nullptr},
};
// clang-format on

// Lengths count UTF-16 units: characters outside the basic plane count twice.
size_t Utf16Length(const std::wstring& text) {
    size_t n = 0;
    for (wchar_t c : text)
        n += static_cast<uint32_t>(c) >= 0x10000 ? 2 : 1;
    return n;
}

// Empty text passes, so a field that needs a digit has to get that from its minimum.
bool OnlyOf(const std::wstring& text, bool pointsToo) {
    for (wchar_t c : text) {
        if (!((c >= L'0' && c <= L'9') || (pointsToo && c == L'.')))
            return false;
    }
    return true;
}

}  // namespace

const wchar_t* CStockFields::Name(int field) {
    return field >= 0 && field < kCount ? kFields[field].name : L"";
}

const wchar_t* CStockFields::TickBox(int field) {
    return field >= 0 && field < kCount ? kFields[field].tickBox : L"";
}

std::wstring CStockFields::Validate(const std::wstring& text, int field) {
    if (field < 0 || field >= kCount)
        return std::wstring();
    const FieldRow& row = kFields[field];
    switch (row.check) {
        case Check::kLength: {
            const size_t length = Utf16Length(text);
            return length < row.minimum || length > row.maximum ? row.lengthError : std::wstring();
        }
        case Check::kQuantity: {
            // The minimum of 1 refuses an empty cell. "1234567890" just fits with 10 bytes, while
            // "-5" or "1.5" is short enough but fails on its characters.
            const size_t bytes = win32::WideToUtf8Text(text).size();
            return bytes < row.minimum || bytes > row.maximum || !OnlyOf(text, false) ? row.lengthError
                                                                                      : std::wstring();
        }
        // The length is tested first: "123.4567890" has 11 bytes and gets the length error, "12a"
        // the characters error. An empty price passes both tests.
        case Check::kPrice:
            if (win32::WideToUtf8Text(text).size() > row.maximum)
                return row.lengthError;
            return OnlyOf(text, true) ? std::wstring() : row.charactersError;
    }
    return std::wstring();
}

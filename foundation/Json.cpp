/*
 * Builds JSON text. Each TJsonObject setter turns its value into finished text at once and files
 * it under its key, with a flag telling toString whether to wrap it in quotes. toString then joins
 * the entries in key order. Strings are escaped and binary data is base64-encoded on the way in,
 * and nested objects are printed into the array text when setArray is called, so later changes to
 * those objects do not reach it.
 */
#include "foundation/Json.h"

void TJsonObject::setString(const std::string& Key, const std::string& Value)
{
    // Escaped here, once. A key set again replaces its earlier value.
    Values[Key] = TValue{false, EscapeJsonString(Value)};
}

void TJsonObject::setBinary(const std::string& Key, const std::vector<uint8_t>& Bytes)
{
    Values[Key] = TValue{false, EncodeBase64(Bytes)};
}

void TJsonObject::setNumber(const std::string& Key, int32_t Number)
{
    // Stored raw, so it is printed unquoted: -7 gives -7.
    Values[Key] = TValue{true, std::to_string(Number)};
}

void TJsonObject::setArray(const std::string& Key, const std::vector<TJsonObject>& Objects)
{
    // The objects are printed now; an empty vector gives [].
    std::string Text = "[";
    for (size_t i = 0; i < Objects.size(); ++i)
    {
        if (i > 0)
            Text += ',';
        Text += Objects[i].toString();
    }
    Text += ']';
    Values[Key] = TValue{true, std::move(Text)};
}

std::string TJsonObject::toString() const
{
    std::string Text = "{";
    bool First = true;
    // The map yields keys in sorted order. Keys are escaped here, while values were escaped when
    // they were set.
    for (const auto& [Key, Value] : Values)
    {
        if (!First)
            Text += ',';
        First = false;
        Text += '"';
        Text += EscapeJsonString(Key);
        Text += "\":";
        if (Value.Raw)
            Text += Value.Text;
        else
        {
            Text += '"';
            Text += Value.Text;
            Text += '"';
        }
    }
    Text += '}';
    return Text;
}

std::string EscapeJsonString(const std::string& Text)
{
    static const char HEX[] = "0123456789ABCDEF";
    std::string Escaped;
    Escaped.reserve(Text.size());
    for (char Character : Text)
    {
        unsigned char c = static_cast<unsigned char>(Character);
        switch (c)
        {
        case '"':
            Escaped += "\\\"";
            break;
        case '\\':
            Escaped += "\\\\";
            break;
        case '/':
            Escaped += "\\/";
            break;
        case 8:
            Escaped += "\\b";
            break;
        case 12:
            Escaped += "\\f";
            break;
        case 10:
            Escaped += "\\n";
            break;
        case 13:
            Escaped += "\\r";
            break;
        case 9:
            Escaped += "\\t";
            break;
        default:
            if (c < 0x20 || c >= 0x80)
            {
                Escaped += "\\u00";
                Escaped += HEX[c >> 4];
                Escaped += HEX[c & 15];
            }
            else
                Escaped += static_cast<char>(c);
        }
    }
    return Escaped;
}

std::string EncodeBase64(const uint8_t* Bytes, size_t Count)
{
    static const char ALPHABET[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string Text;
    // This is the exact length: 4 bytes give (4+2)/3*4 = 8 characters.
    Text.reserve((Count + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 3 <= Count; i += 3)
    {
        // Three bytes make 24 bits, which are cut into four 6-bit alphabet indices: 4D 61 6E gives
        // TWFu.
        uint32_t Group = (uint32_t(Bytes[i]) << 16) | (uint32_t(Bytes[i + 1]) << 8) | Bytes[i + 2];
        Text += ALPHABET[(Group >> 18) & 63];
        Text += ALPHABET[(Group >> 12) & 63];
        Text += ALPHABET[(Group >> 6) & 63];
        Text += ALPHABET[Group & 63];
    }
    // One byte left gives two characters and ==; two bytes left give three characters and =.
    if (Count - i == 1)
    {
        uint32_t Group = uint32_t(Bytes[i]) << 16;
        Text += ALPHABET[(Group >> 18) & 63];
        Text += ALPHABET[(Group >> 12) & 63];
        Text += "==";
    }
    else if (Count - i == 2)
    {
        uint32_t Group = (uint32_t(Bytes[i]) << 16) | (uint32_t(Bytes[i + 1]) << 8);
        Text += ALPHABET[(Group >> 18) & 63];
        Text += ALPHABET[(Group >> 12) & 63];
        Text += ALPHABET[(Group >> 6) & 63];
        Text += '=';
    }
    return Text;
}

std::string EncodeBase64(const std::vector<uint8_t>& Bytes)
{
    return EncodeBase64(Bytes.data(), Bytes.size());
}

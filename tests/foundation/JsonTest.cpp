/*
 * Checks the JSON writer: objects print their keys in byte order, with later values replacing
 * earlier ones, strings are escaped to plain ASCII, and binary values are Base64 encoded. The last
 * test writes an object into a temporary folder and has a Python script read it back and compare
 * every value.
 */
#include "foundation/Json.h"

#include "FileTestHelpers.h"

#include <gtest/gtest.h>

#include <cstdlib>

TEST(Json, ObjectsPrintInKeyOrder)
{
    TJsonObject Object;
    Object.setNumber("y", 5);
    Object.setString("x", "a");
    Object.setNumber("y", 7);
    // Setting y twice keeps only 7, and x prints before y.
    EXPECT_EQ(Object.toString(), "{\"x\":\"a\",\"y\":7}");

    TJsonObject Nested;
    Nested.setArray("list", {TJsonObject(), TJsonObject()});
    Nested.setArray("none", {});
    Nested.setBinary("bin", std::vector<uint8_t>());
    Nested.setNumber("neg", -2147483647 - 1);
    Nested.setString("a/b", "line\nfeed");
    Nested.setString("ab", "");
    Nested.setString("\xE4", "");
    EXPECT_EQ(Nested.toString(), "{\"a\\/b\":\"line\\nfeed\",\"ab\":\"\",\"bin\":\"\",\"list\":[{},{}],"
                                 "\"neg\":-2147483648,\"none\":[],\"\\u00E4\":\"\"}");
    EXPECT_EQ(TJsonObject().toString(), "{}");
}

TEST(Json, Escapes)
{
    EXPECT_EQ(EscapeJsonString("\"\\/\b\f\n\r\t"), "\\\"\\\\\\/\\b\\f\\n\\r\\t");
    EXPECT_EQ(EscapeJsonString(std::string("\x01\x1F\x7F\x80\xFF", 5)), "\\u0001\\u001F\x7F\\u0080\\u00FF");
    // An embedded zero byte is escaped too, since the length comes from the std::string.
    EXPECT_EQ(EscapeJsonString(std::string("a\0b", 3)), "a\\u0000b");
}

TEST(Json, Base64AgainstRfc4648)
{
    struct
    {
        const char* Input;
        const char* Output;
    } Vectors[] = {{"", ""},
                   {"f", "Zg=="},
                   {"fo", "Zm8="},
                   {"foo", "Zm9v"},
                   {"foob", "Zm9vYg=="},
                   {"fooba", "Zm9vYmE="},
                   {"foobar", "Zm9vYmFy"},
                   {"abc", "YWJj"}};
    for (const auto& Vector : Vectors)
    {
        std::string Input = Vector.Input;
        EXPECT_EQ(EncodeBase64(reinterpret_cast<const uint8_t*>(Input.data()), Input.size()), Vector.Output);
    }
    const uint8_t High[] = {0xFB, 0xFF, 0xBF};
    // These three bytes produce the two characters beyond letters and digits, + and /.
    EXPECT_EQ(EncodeBase64(High, 3), "+/+/");
}

// Python's json module must read the output back to the same values, with
// Latin-1 text decoding to the same characters.
TEST(Json, PythonReadsTheOutput)
{
    TTempDirectory Folder;
    std::string Text;
    // Every byte from 1 to 255, used both as a value and as a key, must come back as the Latin-1
    // character with the same code.
    for (int c = 1; c < 256; ++c)
        Text += static_cast<char>(c);
    std::vector<uint8_t> Block;
    for (int i = 0; i < 1000; ++i)
        Block.push_back(static_cast<uint8_t>(i * 7));

    TJsonObject Inner;
    Inner.setString("name", "M\xFCller \"the\" <b>/\\");
    Inner.setNumber("x", -12);
    TJsonObject Object;
    Object.setString("all", Text);
    Object.setString(Text, "key");
    Object.setBinary("block", Block);
    Object.setArray("inner", {Inner, TJsonObject()});
    WriteFile(Folder / "out.json", Object.toString());

    std::string Script = R"(
import base64, json, sys
with open(sys.argv[1], 'rb') as f:
    raw = f.read()
assert all(b < 0x80 for b in raw), 'output is not plain ASCII'
data = json.loads(raw.decode('ascii'))
text = bytes(range(1, 256)).decode('latin-1')
assert data['all'] == text
assert data[text] == 'key'
assert base64.b64decode(data['block']) == bytes((i * 7) & 255 for i in range(1000))
assert data['inner'] == [{'name': 'M\u00fcller "the" <b>/\\', 'x': -12}, {}]
print('ok')
)";
    WriteFile(Folder / "check.py", Script);
    // The script runs under a 60-second timeout and is killed 5 seconds later if still running;
    // its output and errors go to result.txt, which is printed when the exit status is not 0.
    std::string Command = "timeout -k 5 60 '" NEMRA_PYTHON "' " + (Folder / "check.py") + " " + (Folder / "out.json") +
                          " > " + (Folder / "result.txt") + " 2>&1";
    int Status = std::system(Command.c_str());
    EXPECT_EQ(Status, 0) << ReadFile(Folder / "result.txt");
    EXPECT_EQ(ReadFile(Folder / "result.txt"), "ok\n");
}

// A bounded, strict MS-NRBF reader: it turns the stream into a table of objects without
// interpreting them, checking every length against the bytes that are left, so a damaged or
// hostile file costs at most memory proportional to its size and never reads past its end.
#include <cstring>

#include "progress/Nrbf.h"
#include "progress/SaveFormat.h"

namespace zem::nrbf {

std::string MscorlibQualified(std::string_view typeName) {
    return std::string(typeName) + ", " + std::string(SaveFormat::kMscorlib);
}

// The outer brackets hold the list and an inner pair holds each argument, since a qualified name
// contains commas itself. Base `X` with arguments `A` and `B` becomes `X[[A, …],[B, …]]`, each …
// being the mscorlib name.
std::string GenericName(std::string_view base, std::initializer_list<std::string_view> args) {
    std::string s(base);
    s += '[';
    bool first = true;
    for (std::string_view a : args) {
        if (!first) s += ',';
        first = false;
        s += '[' + MscorlibQualified(a) + ']';
    }
    s += ']';
    return s;
}

std::string DictionaryName(std::string_view valueType) {
    return GenericName("System.Collections.Generic.Dictionary`2", {"System.String", valueType});
}

std::string KeyValuePairName(std::string_view valueType) {
    return GenericName("System.Collections.Generic.KeyValuePair`2", {"System.String", valueType});
}

std::string ComparerName() {
    return GenericName("System.Collections.Generic.GenericEqualityComparer`1", {"System.String"});
}

// Eats `name` from the front piece by piece and gives up at the first piece that does not fit.
// `name` is a view passed by value, so shortening it does not affect the caller.
bool MatchesGeneric(std::string_view name, std::string_view base,
                    std::initializer_list<std::string_view> args, std::string_view suffix) {
    auto eat = [&](std::string_view s) {
        if (!name.starts_with(s)) return false;
        name.remove_prefix(s.size());
        return true;
    };
    if (!eat(base) || !eat("[")) return false;
    bool first = true;
    for (std::string_view a : args) {
        if (!first && !eat(",")) return false;
        first = false;
        if (!eat("[") || !eat(a) || !eat(",")) return false;
        while (name.starts_with(" ")) name.remove_prefix(1);
        if (!eat("mscorlib, Version=")) return false;
        for (int part = 0; part < 4; ++part) {
            if (part > 0 && !eat(".")) return false;
            size_t digits = 0;
            while (digits < name.size() && digits < 5 && name[digits] >= '0' && name[digits] <= '9')
                ++digits;
            if (digits == 0) return false;
            name.remove_prefix(digits);
        }
        // Only the version may vary; the culture and key token must match to the letter.
        if (!eat(", Culture=neutral, PublicKeyToken=b77a5c561934e089]")) return false;
    }
    // Whatever follows the closing bracket must equal `suffix` exactly, so extra text after a
    // matching name is refused.
    return eat("]") && name == suffix;
}

namespace {

// Limits the recursion between `RecordValue` and the class and array readers, and with it the
// stack a file can use. Top-level objects are at depth 0 and their members at 1; a value at 48 is
// still read, one at 49 is refused.
constexpr int kMaxDepth = 48;

// Walks the bytes once with the cursor `p_` and fills `g_` as it goes. Each reader returns false
// on failure and its caller must stop at once; the reason is kept in `error`. A parser serves for
// one run, and after a failure the graph holds whatever was read up to then.
class Parser {
  public:
    Parser(const uint8_t* data, size_t size, Graph& g)
        : p_(data), begin_(data), end_(data + size), g_(g) {}

    // Reads the header, then records until `MessageEnd`. Neither the root id nor any reference is
    // checked to name an object that was read, so users of the graph must handle an id that is not
    // in `objects`.
    bool Run() {
        uint8_t rt;
        if (!U8(rt)) return false;
        if (rt != SerializedStreamHeader) return Fail("the stream does not start with a header");
        int32_t headerId, major, minor;
        if (!I32(g_.rootId) || !I32(headerId) || !I32(major) || !I32(minor)) return false;
        if (major != 1 || minor != 0) return Fail("unsupported format version");
        if (g_.rootId == 0) return Fail("no root object");
        // Only `MessageEnd` leaves the loop successfully; a stream cut off before it fails in
        // `U8`.
        for (;;) {
            if (!U8(rt)) return false;
            if (rt == MessageEnd) break;
            if (!TopLevel(rt)) return false;
        }
        if (p_ != end_) return Fail("data after the end of the message");
        return true;
    }

    std::string error;

  private:
    bool Fail(const std::string& why) {
        // The first failure is kept, so a caller's more general message cannot replace the precise
        // one from further down. The offset is where the latest read began.
        if (error.empty()) error = "at byte " + std::to_string(offset_) + ": " + why;
        return false;
    }
    size_t left() const { return static_cast<size_t>(end_ - p_); }
    // Must be called before the cursor moves: it notes the offset for messages and does not
    // advance. Comparing with `left()` avoids forming a pointer beyond the end, which `p_ + n`
    // could do.
    bool Need(size_t n) {
        offset_ = static_cast<size_t>(p_ - begin_);
        if (left() < n) return Fail("unexpected end of file");
        return true;
    }
    bool U8(uint8_t& v) {
        if (!Need(1)) return false;
        v = *p_++;
        return true;
    }
    // Assembles `n` bytes, at most 8, lowest first, whatever the machine's byte order: 2C 01 00 00
    // gives 300. The unused upper bits are zero.
    bool Raw(uint64_t& bits, size_t n) {
        if (!Need(n)) return false;
        bits = 0;
        for (size_t i = 0; i < n; ++i) bits |= static_cast<uint64_t>(p_[i]) << (8 * i);
        p_ += n;
        return true;
    }
    bool I32(int32_t& v) {
        uint64_t b;
        if (!Raw(b, 4)) return false;
        // Narrowed through the unsigned type so the bit pattern is kept: FF FF FF FF becomes -1.
        v = static_cast<int32_t>(static_cast<uint32_t>(b));
        return true;
    }
    // Decodes each sequence to its code point, because correct lead and continuation bits alone do
    // not make it valid. Empty text is valid.
    static bool ValidUtf8(const uint8_t* s, size_t n) {
        for (size_t i = 0; i < n;) {
            uint8_t c = s[i];
            size_t len = c < 0x80         ? 1
                         : (c >> 5) == 6  ? 2
                         : (c >> 4) == 14 ? 3
                         : (c >> 3) == 30 ? 4
                                          : 0;
            // Length 0 marks a byte that cannot start a sequence. The second test catches one cut
            // off by the end and keeps the loop below within `n`.
            if (len == 0 || i + len > n) return false;
            // The mask keeps the lead byte's payload: 1F, 0F or 07 for lengths 2, 3 and 4. For C3
            // A9 that is 3, then (3 << 6) | 29 hex = E9 hex.
            uint32_t cp = len == 1 ? c : c & (0x7F >> len);
            for (size_t k = 1; k < len; ++k) {
                if ((s[i + k] & 0xC0) != 0x80) return false;
                cp = (cp << 6) | (s[i + k] & 0x3F);
            }
            // The smallest code point allowed for each length, indexed by length. It refuses
            // overlong forms such as C0 80, which decodes to 0 though two bytes must give at least
            // 80 hex. Surrogates and values above 10FFFF are refused as well.
            static const uint32_t minimum[] = {0, 0, 0x80, 0x800, 0x10000};
            if (cp < minimum[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
            i += len;
        }
        return true;
    }
    // LengthPrefixedString: a 7-bit encoded length (at most five bytes) and UTF-8 text.
    bool Lps(std::string& out) {
        uint32_t len = 0;
        for (int i = 0;; ++i) {
            uint8_t b;
            if (!U8(b)) return false;
            // The fifth byte may supply only bits 28 to 30. Refusing its higher bits keeps the
            // length within a signed 32-bit range, and as the continuation bit is among them, the
            // loop ends here at the latest.
            if (i == 4 && (b & 0xF8)) return Fail("string length out of range");
            // Seven bits per byte, lowest group first: AC 02 gives 44 + (2 << 7) = 300.
            len |= static_cast<uint32_t>(b & 0x7F) << (7 * i);
            if (!(b & 0x80)) break;
        }
        // Checked before the text is copied, so a huge claimed length allocates nothing.
        if (!Need(len)) return false;
        if (!ValidUtf8(p_, len)) return Fail("string is not valid UTF-8");
        out.assign(reinterpret_cast<const char*>(p_), len);
        p_ += len;
        return true;
    }
    // Reads the id of a new object; 0 is refused here as it is in references. Objects enter the
    // table only once completely read, so this compares with finished ones.
    bool ObjectId(int32_t& id) {
        if (!I32(id)) return false;
        if (id == 0) return Fail("object id 0");
        if (g_.objects.count(id)) return Fail("object id " + std::to_string(id) + " used twice");
        return true;
    }
    bool Register(int32_t id, Object obj) {
        g_.objects.emplace(id, std::move(obj));
        return true;
    }

    // Fixed-size values stay as raw bits with their type beside them: a negative Int16 is not
    // sign-extended and a Single is not converted. The user of the graph must interpret `bits`
    // according to `primitive`.
    bool PrimitiveValue(uint8_t prim, Value& v) {
        v.kind = Value::Kind::Primitive;
        v.primitive = prim;
        switch (prim) {
            case Boolean:
            case Byte:
            case SByte:
                return Raw(v.bits, 1);
            case Int16:
            case UInt16:
                return Raw(v.bits, 2);
            case Int32:
            case UInt32:
            case Single:
                return Raw(v.bits, 4);
            case Int64:
            case UInt64:
            case Double:
            case TimeSpan:
            case DateTime:
                return Raw(v.bits, 8);
            case Decimal:
                // Decimals are stored in the stream as text, so they are kept as text.
                return Lps(v.text);
            case String:
                // Set apart from the other primitives so that users can recognise text held in the
                // value itself, without an object id.
                v.kind = Value::Kind::InlineString;
                return Lps(v.text);
            case Char: {
                if (!Need(1)) return false;
                uint8_t c = *p_;
                // Only the lead byte tells the length. A byte that cannot lead, such as 80 hex,
                // falls through to 4 here and is then refused by `ValidUtf8`, or by `Need` if
                // fewer than four bytes are left.
                size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : 4;
                if (!Need(len) || !ValidUtf8(p_, len)) return Fail("bad character value");
                v.text.assign(reinterpret_cast<const char*>(p_), len);
                p_ += len;
                return true;
            }
            default:
                return Fail("bad primitive type " + std::to_string(prim));
        }
    }
    // 0 means the size varies (Decimal, Char, String) or the type is unknown; the array check then
    // counts one byte per element, the least such a value can take.
    static size_t FixedSize(uint8_t prim) {
        switch (prim) {
            case Boolean:
            case Byte:
            case SByte:
                return 1;
            case Int16:
            case UInt16:
                return 2;
            case Int32:
            case UInt32:
            case Single:
                return 4;
            case Int64:
            case UInt64:
            case Double:
            case TimeSpan:
            case DateTime:
                return 8;
            default:
                return 0;
        }
    }

    bool Library() {
        int32_t id;
        std::string name;
        if (!I32(id) || !Lps(name)) return false;
        // An id may be defined once only, since classes refer to libraries by it.
        if (id == 0 || g_.libraries.count(id)) return Fail("bad library id " + std::to_string(id));
        g_.libraries.emplace(id, std::move(name));
        return true;
    }

    // Only libraries and objects with an id may stand here; a null or a bare reference would
    // belong to nothing. The null pointer says that no enclosing value waits for a reference.
    bool TopLevel(uint8_t rt) {
        switch (rt) {
            case BinaryLibrary:
                return Library();
            case ClassWithId:
            case SystemClassWithMembersAndTypes:
            case ClassWithMembersAndTypes:
                return ClassRecord(rt, 0, nullptr);
            case BinaryObjectString:
                return StringRecord(nullptr);
            case BinaryArray:
            case ArraySinglePrimitive:
            case ArraySingleObject:
            case ArraySingleString:
                return ArrayRecord(rt, 0, nullptr);
            default:
                return RecordTypeError(rt);
        }
    }

    bool RecordTypeError(uint8_t rt) {
        // Without member types the sizes of the values that follow are unknown, so reading cannot
        // continue past such a record.
        if (rt == SystemClassWithMembers || rt == ClassWithMembers)
            return Fail("class record without member types");
        if (rt == 21 || rt == 22) return Fail("remoting call records");
        return Fail("unexpected record type " + std::to_string(rt));
    }

    // The stream holds all the kind bytes first and then all the details, so the two loops cannot
    // be merged. An Int32 member followed by a system class member reads as 0, 3, then 8, then the
    // class name.
    bool MemberTypeInfo(ClassMeta& m, int32_t count) {
        m.memberTypes.resize(static_cast<size_t>(count));
        for (MemberType& t : m.memberTypes) {
            uint8_t k;
            if (!U8(k)) return false;
            if (k > static_cast<uint8_t>(BinaryType::PrimitiveArray))
                return Fail("bad member type " + std::to_string(k));
            t.kind = static_cast<BinaryType>(k);
        }
        for (MemberType& t : m.memberTypes) {
            if (!TypeDetail(t)) return false;
        }
        return true;
    }
    bool TypeDetail(MemberType& t) {
        switch (t.kind) {
            case BinaryType::Primitive:
            case BinaryType::PrimitiveArray:
                if (!U8(t.primitive)) return false;
                // 0 and 4 are gaps in the `Primitive` numbering, and `Null` has no value that
                // could be stored as a member or element.
                if (t.primitive == Null || t.primitive == 0 || t.primitive == 4 ||
                    t.primitive > String)
                    return Fail("bad primitive type " + std::to_string(t.primitive));
                return true;
            case BinaryType::SystemClass:
                return Lps(t.className);
            case BinaryType::Class:
                if (!Lps(t.className) || !I32(t.libraryId)) return false;
                // Libraries must come before their first use.
                if (!g_.libraries.count(t.libraryId))
                    return Fail("member type names an unknown library");
                return true;
            // The remaining kinds (strings, objects and their arrays) have no further detail in
            // the stream.
            default:
                return true;
        }
    }

    // Reads a class object with either new metadata or, for `ClassWithId`, the metadata of an
    // earlier object. Its members follow in declaration order, nested objects in place.
    bool ClassRecord(uint8_t rt, int depth, Value* asMember) {
        int32_t id;
        if (!ObjectId(id)) return false;
        size_t metaIndex;
        if (rt == ClassWithId) {
            int32_t metaId;
            if (!I32(metaId)) return false;
            auto it = g_.metaOfObject.find(metaId);
            if (it == g_.metaOfObject.end())
                return Fail("class metadata " + std::to_string(metaId) + " not seen before");
            metaIndex = it->second;
        } else {
            ClassMeta m;
            int32_t count;
            if (!Lps(m.name) || !I32(count)) return false;
            // Each name takes at least its length byte, so a count above the bytes left cannot be
            // true. Checked before the resize, which would otherwise trust the file's number.
            if (count < 0 || static_cast<size_t>(count) > left()) return Fail("bad member count");
            m.memberNames.resize(static_cast<size_t>(count));
            for (std::string& n : m.memberNames)
                if (!Lps(n)) return false;
            if (!MemberTypeInfo(m, count)) return false;
            m.system = rt == SystemClassWithMembersAndTypes;
            if (!m.system) {
                if (!I32(m.libraryId)) return false;
                if (!g_.libraries.count(m.libraryId)) return Fail("class names an unknown library");
            }
            // Kept as an index because the table grows and may move while members are read.
            metaIndex = g_.metas.size();
            g_.metas.push_back(std::move(m));
        }
        // Entered before the members are read, so an object nested in this one can already reuse
        // its metadata. Objects read through `ClassWithId` are entered too and can be named in
        // their turn.
        g_.metaOfObject.emplace(id, metaIndex);
        ClassObject obj;
        obj.meta = metaIndex;
        const size_t members = g_.metas[metaIndex].memberTypes.size();
        obj.values.resize(members);
        for (size_t i = 0; i < members; ++i) {
            // Copied: reading nested records may add metadata and move the table.
            MemberType t = g_.metas[metaIndex].memberTypes[i];
            // Primitive members are bare bytes without a record type, their type being known from
            // the metadata; every other member begins with a record byte.
            if (t.kind == BinaryType::Primitive) {
                if (!PrimitiveValue(t.primitive, obj.values[i])) return false;
            } else if (!RecordValue(depth + 1, false, obj.values[i])) {
                return false;
            }
        }
        // Stored after its members, so nested objects enter the table first. A member may still
        // point back to this id, because references are not resolved while reading.
        Register(id, std::move(obj));
        // The parent receives a reference, not the object, so an object written in place looks the
        // same to users as one written elsewhere.
        if (asMember) *asMember = Value{Value::Kind::Reference, 0, 0, id, {}, 1};
        return true;
    }

    bool StringRecord(Value* asMember) {
        int32_t id;
        StringObject s;
        if (!ObjectId(id) || !Lps(s.value)) return false;
        Register(id, std::move(s));
        if (asMember) *asMember = Value{Value::Kind::Reference, 0, 0, id, {}, 1};
        return true;
    }

    // Handles the general `BinaryArray` and the three short one-dimensional forms; both fill
    // `lengths`, `count` and `element`, and the elements are then read alike.
    bool ArrayRecord(uint8_t rt, int depth, Value* asMember) {
        int32_t id, length;
        ArrayObject a;
        if (!ObjectId(id)) return false;
        if (rt == BinaryArray) {
            int32_t rank;
            if (!U8(a.arrayType) || !I32(rank)) return false;
            if (a.arrayType > RectangularOffset) return Fail("bad array type");
            if (rank < 1 || rank > 32) return Fail("bad array rank");
            a.lengths.resize(static_cast<size_t>(rank));
            a.count = 1;
            for (int32_t& l : a.lengths) {
                if (!I32(l)) return false;
                if (l < 0) return Fail("negative array length");
                // Multiplied in 64 bits and checked at every step. Both factors are at most
                // INT32_MAX, so the product cannot overflow before the check; lengths 3 and 4 give
                // 12 elements.
                a.count *= l;
                if (a.count > INT32_MAX) return Fail("array too large");
            }
            // Lower bounds are in the stream only for the offset types; reading them for others
            // would swallow the element type.
            if (a.arrayType == SingleOffset || a.arrayType == JaggedOffset ||
                a.arrayType == RectangularOffset) {
                a.lowerBounds.resize(static_cast<size_t>(rank));
                for (int32_t& b : a.lowerBounds)
                    if (!I32(b)) return false;
            }
            uint8_t k;
            if (!U8(k)) return false;
            if (k > static_cast<uint8_t>(BinaryType::PrimitiveArray))
                return Fail("bad array element type");
            a.element.kind = static_cast<BinaryType>(k);
            if (!TypeDetail(a.element)) return false;
        } else {
            if (!I32(length)) return false;
            if (length < 0) return Fail("negative array length");
            a.lengths = {length};
            a.count = length;
            if (rt == ArraySinglePrimitive) {
                a.element.kind = BinaryType::Primitive;
                if (!U8(a.element.primitive)) return false;
                if (a.element.primitive == Null || a.element.primitive == 0 ||
                    a.element.primitive == 4 || a.element.primitive > String)
                    return Fail("bad primitive type");
            } else {
                a.element.kind = rt == ArraySingleString ? BinaryType::String : BinaryType::Object;
            }
        }
        if (a.element.kind == BinaryType::Primitive) {
            size_t size = FixedSize(a.element.primitive);
            // Check before allocating: the elements must fit in what is left of the file.
            if (static_cast<uint64_t>(a.count) * std::max<size_t>(size, 1) > left())
                return Fail("array longer than the file");
            a.elements.resize(static_cast<size_t>(a.count));
            for (Value& v : a.elements)
                if (!PrimitiveValue(a.element.primitive, v)) return false;
        } else {
            // The list grows as elements arrive, because a few bytes of null run can stand for
            // millions of elements. A reference, a run of three nulls and a reference fill a count
            // of 5 with three entries, so users must add up `Value::count` and not index
            // `elements` by position.
            for (int64_t n = 0; n < a.count;) {
                Value v;
                if (!RecordValue(depth + 1, true, v)) return false;
                // A run may end exactly at the array's end but not reach beyond it.
                if (v.count > a.count - n) return Fail("more nulls than array elements");
                n += v.count;
                a.elements.push_back(std::move(v));
            }
        }
        Register(id, std::move(a));
        if (asMember) *asMember = Value{Value::Kind::Reference, 0, 0, id, {}, 1};
        return true;
    }

    // A member or element written as a record: a reference, a null, a typed primitive or an
    // object written in place.
    bool RecordValue(int depth, bool inArray, Value& v) {
        // Checked for each value, references and nulls included, before its record byte is read.
        if (depth > kMaxDepth) return Fail("objects nested too deeply");
        uint8_t rt;
        // Library records may stand in front of the value that needs them; any number are taken in
        // before the value itself.
        for (;;) {
            if (!U8(rt)) return false;
            if (rt != BinaryLibrary) break;
            if (!Library()) return false;
        }
        switch (rt) {
            case MemberPrimitiveTyped: {
                uint8_t prim;
                if (!U8(prim)) return false;
                if (prim == Null) return Fail("bad primitive type");
                return PrimitiveValue(prim, v);
            }
            case MemberReference:
                v.kind = Value::Kind::Reference;
                if (!I32(v.reference)) return false;
                // Whether the target exists is not tested, since it may come later in the stream.
                if (v.reference == 0) return Fail("reference to object 0");
                return true;
            case ObjectNull:
                v.kind = Value::Kind::Null;
                return true;
            case ObjectNullMultiple256:
            case ObjectNullMultiple: {
                // A class member is exactly one value, so a run covering several has no meaning
                // there.
                if (!inArray) return Fail("null run outside an array");
                v.kind = Value::Kind::Null;
                if (rt == ObjectNullMultiple256) {
                    uint8_t n;
                    if (!U8(n)) return false;
                    v.count = n;
                } else {
                    int32_t n;
                    if (!I32(n)) return false;
                    v.count = n;
                }
                // The array loop advances by this count: 0 would make no progress and a negative
                // one would step backwards.
                if (v.count < 1) return Fail("empty null run");
                return true;
            }
            case BinaryObjectString:
                return StringRecord(&v);
            case ClassWithId:
            case SystemClassWithMembersAndTypes:
            case ClassWithMembersAndTypes:
                return ClassRecord(rt, depth, &v);
            case BinaryArray:
            case ArraySinglePrimitive:
            case ArraySingleObject:
            case ArraySingleString:
                return ArrayRecord(rt, depth, &v);
            default:
                return RecordTypeError(rt);
        }
    }

    const uint8_t* p_;
    const uint8_t* begin_;
    const uint8_t* end_;
    // Where the latest read began, kept for error messages.
    size_t offset_ = 0;
    Graph& g_;
};

}  // namespace

// Expects an empty `graph`, as ids already in it would count as used twice. Text is copied out of
// `data`, which need not outlive the call. `error` is written only on failure, when the partly
// filled graph should be discarded.
bool Parse(const uint8_t* data, size_t size, Graph& graph, std::string& error) {
    Parser parser(data, size, graph);
    if (parser.Run()) return true;
    error = parser.error.empty() ? "unreadable" : parser.error;
    return false;
}

}  // namespace zem::nrbf

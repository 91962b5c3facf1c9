// Turns a parsed MS-NRBF graph into a Game record, accepting only the shape of one: the Game
// class, its three string-keyed dictionaries with the default string comparer and their
// key-value pair arrays, strings, and the empty callback. Anything else is refused by name.
#include "progress/SaveFormat.h"

#include <bit>
#include <set>

#include "progress/Game.h"
#include "progress/Nrbf.h"

namespace zem {

// Replays the growth step by step rather than looking up one prime for the count, because each
// size depends on the one before. For 8 entries the size goes 3, then 7 (first prime from 6), then
// 17 (first prime from 14); a direct lookup of 8 would give 11. A count equal to the size does not
// grow it, so 3 entries stay at 3 and 4 entries give 7.
int32_t SaveFormat::HashSizeFor(size_t count) {
    // .NET's HashHelpers: a new dictionary starts with 3 buckets and, when full, grows to the
    // smallest prime of its table that is at least twice the count (beyond the table: the next
    // prime p with (p - 1) % 101 != 0).
    static constexpr int32_t primes[] = {
        3,       7,       11,      17,      23,      29,      37,      47,      59,
        71,      89,      107,     131,     163,     197,     239,     293,     353,
        431,     521,     631,     761,     919,     1103,    1327,    1597,    1931,
        2333,    2801,    3371,    4049,    4861,    5839,    7013,    8419,    10103,
        12143,   14591,   17519,   21023,   25229,   30293,   36353,   43627,   52361,
        62851,   75431,   90523,   108631,  130363,  156437,  187751,  225307,  270371,
        324449,  389357,  467237,  560689,  672827,  807403,  968897,  1162687, 1395263,
        1674319, 2009191, 2411033, 2893249, 3471899, 4166287, 4999559, 5999471, 7199369};
    // Trial division by odd numbers up to the square root. The 64-bit type keeps d * d from
    // overflowing for candidates near INT32_MAX.
    auto isPrime = [](int64_t c) {
        if (c % 2 == 0) return c == 2;
        for (int64_t d = 3; d * d <= c; d += 2)
            if (c % d == 0) return false;
        return true;
    };
    // Returns the first table entry not below min. Past the table it walks odd numbers only, which
    // is why min is made odd first, and it falls back to min itself if no candidate below
    // INT32_MAX fits.
    auto getPrime = [&](int64_t min) -> int64_t {
        for (int32_t p : primes)
            if (p >= min) return p;
        for (int64_t c = min | 1; c < INT32_MAX; c += 2)
            if (isPrime(c) && (c - 1) % 101 != 0) return c;
        return min;
    };
    // Compared as 64-bit so that doubling the size cannot overflow before getPrime sees it.
    int64_t size = 3;
    while (static_cast<int64_t>(count) > size) size = getPrime(2 * size);
    return static_cast<int32_t>(size);
}

namespace {

using namespace nrbf;

// Selects the .NET value type name that Dictionary checks for. The C++ conversion is chosen
// separately by the map's mapped_type, so a caller must pass a Kind that agrees with its map.
enum class Kind { Int, Bool, String };

// Walks the graph once from the root, checking each type before using its value. It keeps a
// reference to the graph, which must outlive it, and after a failed Run the reason is in `error`.
// Since visited_ is not cleared, one Builder serves one Run.
class Builder {
  public:
    explicit Builder(const Graph& g) : g_(g) {}

    std::unique_ptr<Game> Run() {
        auto game = std::make_unique<Game>();
        const ClassObject* root = Class(g_.rootId, "the header's root object");
        if (!root) return nullptr;
        // Marked before the walk, so a member that refers back to the root as its dictionary or
        // pair fails in Claim instead of being read again.
        visited_.insert(g_.rootId);
        const ClassMeta& m = g_.metas[root->meta];
        // A class flagged as a system class is refused even if its name is Game, since the
        // record's class belongs to the game's own library.
        if (m.name != "Game" || m.system)
            return Fail("the root object is a " + m.name + ", not a Game");
        static const char* names[] = {"startPlaytimeCurrentLevel", "UserDataInt", "UserDataBool",
                                      "UserDataString", "_cloudCallback"};
        // idx[i] is the position in the file's class of the member called names[i]. The same
        // position indexes memberTypes and values, so the file may list the members in any order.
        int idx[5];
        if (!Members(m, names, 5, idx, "Game")) return nullptr;

        const MemberType& ft = m.memberTypes[idx[0]];
        const Value& fv = root->values[idx[0]];
        if (ft.kind != BinaryType::Primitive || ft.primitive != Single)
            return Fail("startPlaytimeCurrentLevel is not a Single");
        // The low 32 bits are the float's own bit pattern, not a number to convert: 0x3F800000
        // becomes 1.0f.
        game->startPlaytimeCurrentLevel = std::bit_cast<float>(static_cast<uint32_t>(fv.bits));

        // The chain stops at the first map that fails, and the half-filled Game is dropped with
        // the null return.
        if (!Dictionary(m.memberTypes[idx[1]], root->values[idx[1]], Kind::Int, game->UserDataInt,
                        "UserDataInt") ||
            !Dictionary(m.memberTypes[idx[2]], root->values[idx[2]], Kind::Bool, game->UserDataBool,
                        "UserDataBool") ||
            !Dictionary(m.memberTypes[idx[3]], root->values[idx[3]], Kind::String,
                        game->UserDataString, "UserDataString"))
            return nullptr;

        // The declared type may be any of the three ways to declare an object member, but the slot
        // must be null: a stored delegate is never followed.
        const MemberType& ct = m.memberTypes[idx[4]];
        if (ct.kind != BinaryType::SystemClass && ct.kind != BinaryType::Class &&
            ct.kind != BinaryType::Object)
            return Fail("_cloudCallback is not a delegate");
        if (root->values[idx[4]].kind != Value::Kind::Null)
            return Fail("_cloudCallback is not empty");

        // Has to come last, when each reachable object has been marked. A string that no pair
        // refers to, for example, would otherwise go unnoticed, and the file would hold more than
        // the record.
        for (const auto& [id, obj] : g_.objects) {
            if (!visited_.count(id))
                return Fail("object " + std::to_string(id) + " (" + Describe(obj) +
                            ") is not part of the record");
        }
        return game;
    }

    std::string error;

  private:
    // Returning nullptr_t lets one helper end both the functions that return a unique_ptr and
    // those that return a raw pointer. The first reason is kept, so the innermost failure is
    // reported even when callers add their own on the way out.
    std::nullptr_t Fail(std::string why) {
        if (error.empty()) error = std::move(why);
        return nullptr;
    }
    // The same for functions that return bool.
    bool FailB(std::string why) {
        Fail(std::move(why));
        return false;
    }

    // Used for the leftover-object message: a class instance is named by its class, the other two
    // object kinds by a general word.
    std::string Describe(const Object& o) const {
        if (auto* c = std::get_if<ClassObject>(&o)) return g_.metas[c->meta].name;
        if (std::holds_alternative<ArrayObject>(o)) return "an array";
        return "a string";
    }

    // Ids come from the file, so one that leads nowhere is an input error, reported with `what` as
    // the referring slot. The pointer returned points into the graph.
    const Object* Find(int32_t id, const std::string& what) {
        auto it = g_.objects.find(id);
        if (it == g_.objects.end()) {
            Fail(what + " refers to object " + std::to_string(id) + ", which is not in the file");
            return nullptr;
        }
        return &it->second;
    }

    // Objects other than strings and the shared comparer belong to exactly one owner.
    bool Claim(int32_t id, const std::string& what) {
        // The insert fails if the id is already there, so a dictionary used for two fields or a
        // pair listed twice is refused.
        if (visited_.insert(id).second) return true;
        return FailB(what + " is used twice");
    }

    // Resolves an id without marking it. Callers mark it themselves, because the rule differs:
    // owned objects go through Claim, a comparer may be reached repeatedly.
    const ClassObject* Class(int32_t id, const std::string& what) {
        const Object* o = Find(id, what);
        if (!o) return nullptr;
        auto* c = std::get_if<ClassObject>(o);
        if (!c) return Fail(what + " is not an object");
        return c;
    }

    // For slots that must hold an object of their own: null or an inline value is refused as
    // missing, and the object is claimed before it is looked up.
    const ClassObject* ClassValue(const Value& v, const std::string& what) {
        if (v.kind != Value::Kind::Reference) return Fail(what + " is missing");
        if (!Claim(v.reference, what)) return nullptr;
        return Class(v.reference, what);
    }

    // Matches the members by name: each expected one exactly once, nothing else.
    bool Members(const ClassMeta& m, const char* const* names, int n, int* idx,
                 const std::string& what, int optional = -1) {
        if (m.memberNames.size() > static_cast<size_t>(n))
            return FailB(what + " has unexpected members");
        for (int i = 0; i < n; ++i) {
            idx[i] = -1;
            // The scan goes on after a match, since stopping there would let a second member of
            // the same name through.
            for (size_t k = 0; k < m.memberNames.size(); ++k) {
                if (m.memberNames[k] != names[i]) continue;
                if (idx[i] >= 0) return FailB(what + " names member " + names[i] + " twice");
                idx[i] = static_cast<int>(k);
            }
            // An absent optional member leaves idx[i] at -1, so the caller must test it before
            // indexing with it.
            if (idx[i] < 0 && i != optional) return FailB(what + " has no member " + names[i]);
        }
        // Catches an unknown member that takes the place of the optional one: Version, Comparer,
        // HashSize and Extra pass the size check with 4 names, but only 3 are found.
        size_t found = 0;
        for (int i = 0; i < n; ++i) found += idx[i] >= 0;
        if (found != m.memberNames.size()) return FailB(what + " has unexpected members");
        return true;
    }

    // The runtime's own library under the names the runtimes write: mscorlib, or .NET Core's
    // System.Private.CoreLib for the types it does not forward to mscorlib.
    bool IsSystemLibrary(int32_t libraryId) const {
        auto it = g_.libraries.find(libraryId);
        if (it == g_.libraries.end()) return false;
        static constexpr std::string_view kLibraries[] = {"mscorlib", "System.Private.CoreLib"};
        for (std::string_view lib : kLibraries) {
            const std::string& n = it->second;
            if (n.starts_with(lib) && (n.size() == lib.size() || n[lib.size()] == ',')) return true;
        }
        return false;
    }
    // A system type: written as a system class, or as a class of the runtime's library.
    bool IsSystemClass(const ClassMeta& m) const {
        return m.system || IsSystemLibrary(m.libraryId);
    }
    // The counterpart of IsSystemClass for a member's declared type, which carries its own kind
    // and library id. Primitive, string and plain object declarations do not pass.
    bool IsSystemType(const MemberType& t) const {
        if (t.kind == BinaryType::SystemClass) return true;
        return t.kind == BinaryType::Class && IsSystemLibrary(t.libraryId);
    }

    // The type is checked before the bits are read, as the bits alone do not tell an Int32 from
    // another primitive. Going through uint32_t keeps the sign: 0xFFFFFFFF gives -1.
    bool Int32Member(const ClassMeta& m, const ClassObject& o, int i, int32_t& out,
                     const std::string& what) {
        const MemberType& t = m.memberTypes[i];
        if (t.kind != BinaryType::Primitive || t.primitive != Int32)
            return FailB(what + " is not an Int32");
        out = static_cast<int32_t>(static_cast<uint32_t>(o.values[i].bits));
        return true;
    }

    // A string slot: a string object (in place or referenced), a typed inline string, or null.
    bool StringValue(const MemberType& t, const Value& v, std::optional<std::string>& out,
                     const std::string& what) {
        // The declaration has to be a string even when the value is null, so a null in a slot of
        // another type is refused too.
        bool declaredString = t.kind == BinaryType::String ||
                              (t.kind == BinaryType::Primitive && t.primitive == nrbf::String);
        if (!declaredString) return FailB(what + " is not a String");
        switch (v.kind) {
            // Null succeeds with an empty optional, and the caller decides: Dictionary refuses a
            // null key but turns a null value into empty text.
            case Value::Kind::Null:
                out.reset();
                return true;
            case Value::Kind::InlineString:
                out = v.text;
                return true;
            case Value::Kind::Reference: {
                const Object* o = Find(v.reference, what);
                if (!o) return false;
                auto* s = std::get_if<StringObject>(o);
                if (!s) return FailB(what + " is not a string");
                visited_.insert(v.reference);  // strings may be shared
                out = s->value;
                return true;
            }
            default:
                return FailB(what + " is not a string");
        }
    }

    // The default string comparer as each runtime writes it: .NET Framework's and Mono's
    // generic one, .NET Core's non-randomized one, the old Mono class library's own.
    static bool IsDefaultStringComparer(std::string_view name) {
        // The generic comparer counts only when its argument is System.String. The other two names
        // have no type argument and are compared whole.
        return MatchesGeneric(name, "System.Collections.Generic.GenericEqualityComparer`1",
                              {"System.String"}) ||
               name == "System.Collections.Generic.NonRandomizedStringEqualityComparer" ||
               name == "System.Collections.Generic.InternalStringComparer";
    }
    // What a dictionary may declare its comparer as: one of those, or (Mono, .NET Core) the
    // interface they implement.
    static bool IsStringComparerType(std::string_view name) {
        return IsDefaultStringComparer(name) ||
               MatchesGeneric(name, "System.Collections.Generic.IEqualityComparer`1",
                              {"System.String"});
    }

    // Checks the declared type first, then the object itself, because a slot declared as the
    // interface could hold any class that implements it.
    bool Comparer(const MemberType& t, const Value& v) {
        if (!IsSystemType(t) || !IsStringComparerType(t.className))
            return FailB("the dictionary's comparer is not the default string comparer");
        if (v.kind != Value::Kind::Reference) return FailB("the dictionary has no comparer");
        return ComparerObject(v.reference, 0);
    }
    // A comparer carries nothing the record needs; what members it has may hold plain values
    // or another default comparer (one it wraps), nothing else.
    bool ComparerObject(int32_t id, int depth) {
        // Uses Class and not ClassValue: claiming the comparer would refuse the second dictionary
        // that shares it.
        const ClassObject* c = Class(id, "the comparer");
        if (!c) return false;
        const ClassMeta& m = g_.metas[c->meta];
        // Depths 0 to 2 are allowed. The limit also ends a loop between two comparers: A, B, A
        // pass as depths 0, 1 and 2, and the next B is refused at 3.
        if (!IsSystemClass(m) || !IsDefaultStringComparer(m.name) || depth > 2)
            return FailB("the dictionary's comparer is not the default string comparer");
        visited_.insert(id);  // one comparer serves every dictionary
        for (size_t i = 0; i < m.memberTypes.size(); ++i) {
            const MemberType& mt = m.memberTypes[i];
            const Value& mv = c->values[i];
            // Primitive members are skipped whatever they hold, since nothing is read from a
            // comparer into the record.
            if (mt.kind == BinaryType::Primitive || mv.kind == Value::Kind::Null) continue;
            // A comparer that refers to itself is refused here, one that wraps another is checked
            // by the same rules one level deeper.
            if (mv.kind == Value::Kind::Reference && mv.reference != id &&
                (mt.kind == BinaryType::SystemClass || mt.kind == BinaryType::Class ||
                 mt.kind == BinaryType::Object) &&
                ComparerObject(mv.reference, depth + 1))
                continue;
            return FailB("the dictionary's comparer holds " + m.memberNames[i]);
        }
        return true;
    }

    // Reads one map in order: declared type, object class, members, comparer, pair array, then
    // each pair. On failure `out` may be partly filled, so the caller must discard it. An unset
    // `out` means the file held null, an empty map means it held a dictionary without entries.
    template <class Map>
    bool Dictionary(const MemberType& t, const Value& v, Kind kind, std::optional<Map>& out,
                    const std::string& what) {
        // This name goes into each generic type check below, so the dictionary, its pair array and
        // its pairs must all agree on the value type.
        const char* valueType = kind == Kind::Int    ? "System.Int32"
                                : kind == Kind::Bool ? "System.Boolean"
                                                     : "System.String";
        static const std::string kDict = "System.Collections.Generic.Dictionary`2";
        static const std::string kPair = "System.Collections.Generic.KeyValuePair`2";
        if (!IsSystemType(t) || !MatchesGeneric(t.className, kDict, {"System.String", valueType}))
            return FailB(what + " is declared as " + t.className);
        if (v.kind == Value::Kind::Null) {  // a record without this map: the getters make one
            out.reset();
            return true;
        }
        const ClassObject* d = ClassValue(v, what);
        if (!d) return false;
        const ClassMeta& m = g_.metas[d->meta];
        // The class of the stored object is checked as well as the declaration above, since the
        // two are written separately in the file.
        if (!IsSystemClass(m) || !MatchesGeneric(m.name, kDict, {"System.String", valueType}))
            return FailB(what + " holds a " + m.name);
        static const char* names[] = {"Version", "Comparer", "HashSize", "KeyValuePairs"};
        int idx[4];
        // KeyValuePairs, index 3, is the optional member; the other three must be present.
        if (!Members(m, names, 4, idx, what, 3)) return false;
        int32_t version, hashSize;
        // Version is read only to confirm its type and then dropped. HashSize is used just for the
        // consistency checks with the pairs.
        if (!Int32Member(m, *d, idx[0], version, what + ".Version") ||
            !Int32Member(m, *d, idx[2], hashSize, what + ".HashSize"))
            return false;
        if (hashSize < 0) return FailB(what + ".HashSize is negative");
        if (!Comparer(m.memberTypes[idx[1]], d->values[idx[1]])) return false;

        // From here on the map exists, so the early return below gives an empty map and not an
        // unset one.
        out.emplace();
        // .NET writes no pairs for a dictionary that never held any.
        if (idx[3] < 0 || d->values[idx[3]].kind == Value::Kind::Null) {
            // Only a bucket count of 0 fits a missing array; with any other count the pairs are
            // taken to be lost.
            if (hashSize != 0) return FailB(what + " has no KeyValuePairs");
            return true;
        }
        const MemberType& at = m.memberTypes[idx[3]];
        if (!IsSystemType(at) ||
            !MatchesGeneric(at.className, kPair, {"System.String", valueType}, "[]"))
            return FailB(what + ".KeyValuePairs is declared as " + at.className);
        const Value& av = d->values[idx[3]];
        if (av.kind != Value::Kind::Reference)
            return FailB(what + ".KeyValuePairs is not an array");
        // An array is no ClassObject, so ClassValue cannot be used, but the same order holds:
        // claim the id, then look it up.
        if (!Claim(av.reference, what + ".KeyValuePairs")) return false;
        const Object* ao = Find(av.reference, what + ".KeyValuePairs");
        if (!ao) return false;
        auto* a = std::get_if<ArrayObject>(ao);
        // The array must have one dimension, and its element type is checked apart from the
        // member's declaration, where the name carries a "[]" suffix.
        if (!a || a->arrayType != Single_ || a->lengths.size() != 1 || !IsSystemType(a->element) ||
            !MatchesGeneric(a->element.className, kPair, {"System.String", valueType}))
            return FailB(what + ".KeyValuePairs is not an array of key-value pairs");
        // The reverse of the check above: entries need at least one bucket. An empty array with a
        // nonzero count is accepted.
        if (hashSize == 0 && a->count != 0) return FailB(what + " has pairs but no buckets");

        for (const Value& e : a->elements) {
            // Pairs are separate objects in the graph, so a null element is refused rather than
            // skipped.
            if (e.kind != Value::Kind::Reference) return FailB(what + " holds an empty pair");
            const ClassObject* p = ClassValue(e, what + " pair");
            if (!p) return false;
            const ClassMeta& pm = g_.metas[p->meta];
            if (!IsSystemClass(pm) || !MatchesGeneric(pm.name, kPair, {"System.String", valueType}))
                return FailB(what + " holds a " + pm.name);
            static const char* pairNames[] = {"key", "value"};
            int pi[2];
            if (!Members(pm, pairNames, 2, pi, what + " pair")) return false;
            std::optional<std::string> key;
            if (!StringValue(pm.memberTypes[pi[0]], p->values[pi[0]], key, what + " key"))
                return false;
            if (!key) return FailB(what + " has a null key");
            // Tested before the insert because emplace would keep the first value and drop the
            // second without a sign.
            if (out->count(*key)) return FailB(what + " holds the key \"" + *key + "\" twice");
            const MemberType& vt = pm.memberTypes[pi[1]];
            const Value& vv = p->values[pi[1]];
            // Chosen at compile time, as each branch stores a different value type and would not
            // compile for the other maps.
            if constexpr (std::is_same_v<typename Map::mapped_type, int32_t>) {
                if (vt.kind != BinaryType::Primitive || vt.primitive != Int32)
                    return FailB(what + " value is not an Int32");
                out->emplace(std::move(*key), static_cast<int32_t>(static_cast<uint32_t>(vv.bits)));
            } else if constexpr (std::is_same_v<typename Map::mapped_type, bool>) {
                if (vt.kind != BinaryType::Primitive || vt.primitive != Boolean)
                    return FailB(what + " value is not a Boolean");
                // Only the two byte values of a Boolean pass; a 2 is refused rather than read as
                // true.
                if (vv.bits > 1) return FailB(what + " value is not 0 or 1");
                out->emplace(std::move(*key), vv.bits == 1);
            } else {
                std::optional<std::string> s;
                if (!StringValue(vt, vv, s, what + " value")) return false;
                // A null string reads as empty: every reader of these values expects text.
                out->emplace(std::move(*key), s.value_or(std::string()));
            }
        }
        return true;
    }

    // Not owned: class metadata, objects and libraries are all read through it during Run.
    const Graph& g_;
    // Ids of the objects reached so far. It serves both to refuse a second owner and, at the end
    // of Run, to find objects nobody refers to.
    std::set<int32_t> visited_;
};

}  // namespace

// Works in stages: size limits, then Parse for the graph, then Builder for its meaning. A null
// return leaves the reason of the failing stage in `error`.
std::unique_ptr<Game> SaveFormat::Deserialize(std::span<const uint8_t> bytes, std::string& error) {
    // Must stay ahead of Parse, so that the limit bounds what the parser is given.
    if (bytes.size() > kMaxFileBytes) {
        error = "the file is larger than " + std::to_string(kMaxFileBytes) + " bytes";
        return nullptr;
    }
    if (bytes.empty()) {
        error = "the file is empty";
        return nullptr;
    }
    Graph graph;
    if (!Parse(bytes.data(), bytes.size(), graph, error)) return nullptr;
    // The builder refers to `graph`, which is declared first and so lives longer.
    Builder b(graph);
    std::unique_ptr<Game> game = b.Run();
    if (!game) error = b.error;
    return game;
}

}  // namespace zem

// zem_soak: random play over the shipped levels (see Soak.h). Prints its figures and every
// fault; exits 1 if there was one.
//
//   zem_soak --actions 100000 --seed 1          the long soak (run it from the sanitizer build)
//   zem_soak --actions 300 --levels 24,29       a few levels
#include <charconv>
#include <cstdio>
#include <string>
#include <vector>

#include "Soak.h"
#include "engine/core/Utf8.h"

namespace {

// The parse must reach the end of the string: "12" passes, while "12x" stops early and "" has no
// digits. A number too big for long long fails through ec. On "12x" out still receives 12, so read
// it only after a true result.
bool Whole(const std::string& s, long long& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

int Usage(const std::string& why) {
    std::fprintf(stderr,
                 "zem_soak: %s\nusage: zem_soak [--actions N] [--seed N] [--levels A,B,...] "
                 "[--log]\n",
                 why.c_str());
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    zem::soak::Options o;
    std::vector<std::string> args(argv + 1, argv + argc);
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        long long n = 0;
        if (a == "--log") {
            o.log = true;
            continue;
        }
        // Tested before the name is looked at, so an unknown option in last place is reported as
        // lacking a value.
        if (i + 1 >= args.size()) return Usage("option " + zem::Excerpt(a) + " needs a value");
        const std::string& v = args[++i];
        if (a == "--actions") {
            // The upper bound also keeps the cast to long lossless where long has 32 bits.
            if (!Whole(v, n) || n < 1 || n > 100000000) return Usage("--actions needs 1 or more");
            o.actions = static_cast<long>(n);
        } else if (a == "--seed") {
            if (!Whole(v, n) || n < 0) return Usage("--seed needs a whole number >= 0");
            o.seed = static_cast<uint64_t>(n);
        } else if (a == "--levels") {
            size_t start = 0;
            // For "24,29" start goes 0, 3, 6 and the loop ends past size 5. With <= a trailing
            // comma, or an empty list, still yields an empty piece, which Whole rejects.
            while (start <= v.size()) {
                size_t comma = v.find(',', start);
                if (comma == std::string::npos) comma = v.size();
                if (!Whole(v.substr(start, comma - start), n) || n < 1 || n > 80)
                    return Usage("--levels takes build indices 1..80, not '" + zem::Excerpt(v) +
                                 "'");
                // A repeated --levels adds to the list, and a level named twice is drawn twice as
                // often.
                o.levels.push_back(static_cast<int>(n));
                start = comma + 1;
            }
        } else {
            return Usage("unknown option '" + zem::Excerpt(a) + "'");
        }
    }
    // Reached only with valid arguments, so a usage error leaves no data folder behind.
    zem::soak::SetUp();
    const zem::soak::Report r = zem::soak::Run(o);
    zem::soak::TearDown();
    std::printf("soak: seed %llu, %s\n", static_cast<unsigned long long>(o.seed),
                r.Summary().c_str());
    for (const auto& f : r.faults)
        std::printf("fault: seed %llu, action %ld, level %d: %s\n",
                    static_cast<unsigned long long>(f.seed), f.action, f.level, f.what.c_str());
    return r.faults.empty() ? 0 : 1;
}

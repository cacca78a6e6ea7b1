// The group's submission address. The closing message spells it in glyphs
// and the closing lines print it; tools/gen_store.py writes both from the
// one line of src/data/closing_layout.txt, so the two always agree.
#pragma once

namespace velm {

extern const char kSubmissionAddress[];

}  // namespace velm

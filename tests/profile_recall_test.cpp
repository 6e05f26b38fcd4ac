// What a task's profile files answer: in a saver run each as it was at its first read, else
// the file itself or its last good text; and the kept texts carried to another process as one
// string, which the receiving side takes only whole and well formed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "win16/kernel/profile_recall.h"

using win16::kKeptProfilesLimit;
using win16::ProfileFile;
using win16::ProfileRead;
using win16::ProfileRecall;

namespace {

using Rule = ProfileRecall::Rule;

// Tests ProfileRecall without touching a file system: a Disk object plays the file, hands out a
// reader callback and counts its calls, which tells an answer from memory from a fresh read. Under
// Rule::FirstRead the first usable answer for a path stays, even if it was that there is no file;
// under the default rule a good read replaces the kept text and a bad one falls back on it. The
// last tests pass kept texts through exportTexts and seed, and change the exported bytes at
// computed offsets to see them refused.
const std::filesystem::path kFile = "/profiles/control.ini";

// Stands for the disk: what the file reads as now, and how often it was read.
struct Disk {
    ProfileRead now = text("[s]\r\nk=1\r\n");
    int reads = 0;

    static ProfileRead text(const std::string& t) { return {ProfileRead::Outcome::Read, ProfileFile(t), {}}; }
    static ProfileRead unusable() { return {ProfileRead::Outcome::Unusable, {}, "is not a regular file"}; }
    static ProfileRead absent() { return {}; }

    // The callback holds a pointer to this Disk, so it sees later changes to now and must not
    // outlive the object.
    std::function<ProfileRead()> reader() {
        return [this] {
            ++reads;
            return now;
        };
    }
};

// Keeps a missing file apart from a file without the key, so a test can tell which of the two was
// answered.
std::string valueOf(const ProfileRecall::Answer& a) {
    if (!a.file) return "(no file)";
    std::optional<win16::SecretText> v = a.file->value("s", "k");
    return v ? std::string(std::string_view(*v)) : "(no key)";
}

TEST(ProfileRecall, ASaverRunAnswersEveryReadAsTheFirstOneAndReadsTheDiskOnce) {
    ProfileRecall recall(Rule::FirstRead);
    Disk disk;
    EXPECT_EQ(valueOf(recall.answer(kFile, disk.reader())), "1");
    // Read afresh, these would give "0", "(no key)", "(no file)" and a refusal, so none of them
    // could pass for the kept "1".
    for (ProfileRead later : {Disk::text("[s]\nk=0\n"), Disk::text(""), Disk::absent(), Disk::unusable()}) {
        disk.now = later;
        ProfileRecall::Answer a = recall.answer(kFile, disk.reader());
        EXPECT_EQ(valueOf(a), "1");
        EXPECT_FALSE(a.refused);
        EXPECT_TRUE(a.problem.empty()) << "nothing to tell: the disk was not read";
    }
    EXPECT_EQ(disk.reads, 1);
}

// Absence is kept like a text; otherwise a file that turns up during the run would bring in new
// settings.
TEST(ProfileRecall, ASaverRunThatFoundNoFileKeepsFindingNone) {
    ProfileRecall recall(Rule::FirstRead);
    Disk disk{Disk::absent()};
    EXPECT_EQ(valueOf(recall.answer(kFile, disk.reader())), "(no file)");
    disk.now = Disk::text("[s]\nk=1\n");
    EXPECT_EQ(valueOf(recall.answer(kFile, disk.reader())), "(no file)");
}

TEST(ProfileRecall, ASaverRunRefusesAFileItCannotReadOrKeepAtTheFirstRead) {
    ProfileRecall recall(Rule::FirstRead);
    Disk disk{Disk::unusable()};
    ProfileRecall::Answer a = recall.answer(kFile, disk.reader());
    EXPECT_TRUE(a.refused);
    EXPECT_EQ(a.problem, "is not a regular file");
    // The value alone is as long as the whole limit, so the section line and "k=" push the text
    // over it.
    disk.now = Disk::text("[s]\nk=" + std::string(kKeptProfilesLimit, '1') + "\n");
    // A refusal is not kept as the first read: the changed problem text shows that the disk was
    // asked again.
    a = recall.answer(kFile, disk.reader());
    EXPECT_TRUE(a.refused);
    EXPECT_NE(a.problem.find("64 KiB"), std::string::npos) << a.problem;
}

TEST(ProfileRecall, ElsewhereAFileThatReadsWellRulesAndOneThatDoesNotAnswersAsItLastDid) {
    ProfileRecall recall;
    Disk disk;
    EXPECT_EQ(valueOf(recall.answer(kFile, disk.reader())), "1");
    disk.now = Disk::text("[s]\nk=2\n");
    EXPECT_EQ(valueOf(recall.answer(kFile, disk.reader())), "2");
    disk.now = Disk::unusable();
    ProfileRecall::Answer a = recall.answer(kFile, disk.reader());
    EXPECT_EQ(valueOf(a), "2");
    // The answer carries a problem and is still not refused, so a caller can report the trouble
    // and go on with the kept text.
    EXPECT_FALSE(a.refused);
    EXPECT_EQ(a.problem, "is not a regular file");
    disk.now = Disk::absent();
    // Under this rule a file that has vanished counts like one that reads badly, and the last good
    // text still answers.
    EXPECT_EQ(valueOf(recall.answer(kFile, disk.reader())), "2");
}

TEST(ProfileRecall, ASaverRunsOwnWriteReachesItsKeptTextOnlyWhenTheDiskTookIt) {
    ProfileRecall recall(Rule::FirstRead);
    Disk disk;
    recall.answer(kFile, disk.reader());
    // Builds an edit of the kept text. It holds its own copy of v, since the reference ends before
    // the edit is used.
    auto setK = [](const std::string& v) { return [v](ProfileFile& p) { return p.setValue("s", "k", v); }; };
    EXPECT_FALSE(recall.write(kFile, setK("2"), [] { return false; }));
    EXPECT_EQ(valueOf(recall.answer(kFile, disk.reader())), "1") << "a failed write";
    EXPECT_TRUE(recall.write(kFile, setK("3"), [] { return true; }));
    EXPECT_EQ(valueOf(recall.answer(kFile, disk.reader())), "3");
    bool wrote = false;
    // The callback would report success if it were called, so the false result has to come from
    // the size check before it.
    EXPECT_FALSE(recall.write(kFile, setK(std::string(kKeptProfilesLimit, 'x')), [&] { return wrote = true; }));
    EXPECT_FALSE(wrote) << "a text that the kept ones could not hold is not written at all";
    EXPECT_EQ(valueOf(recall.answer(kFile, disk.reader())), "3");
    // Writes change the kept text in memory; none of them made the recall read the file again.
    EXPECT_EQ(disk.reads, 1);
}

// A recall of the texts of a saver run, seeded as a new process of the run would be.
ProfileRecall seededFrom(const ProfileRecall& source, bool& taken) {
    ProfileRecall seeded(Rule::FirstRead);
    std::optional<win16::SecretText> exported = source.exportTexts();
    // No export and a refused export both end as taken == false, so a caller has to check it
    // before using the result.
    taken = exported && seeded.seed(*exported);
    return seeded;
}

TEST(ProfileRecall, ASeededTaskAnswersWithTheExportedTextsByteForByteAndNeverReadsTheDisk) {
    ProfileRecall source(Rule::FirstRead);
    // Mixed line ends, a line with an empty name and a missing final line end would not survive
    // being parsed and put together again, so the text has to travel as raw bytes.
    const std::string text = "; comment\r\n[s]\nk=1\r[t]\r\n=odd\n\nlast line without end";
    Disk first{Disk::text(text)}, none{Disk::absent()};
    source.answer(kFile, first.reader());
    // Absence needs an entry of its own: without one the seeded recall would go to the disk, where
    // later has a file to offer.
    source.answer("/profiles/absent.ini", none.reader());
    bool taken = false;
    ProfileRecall seeded = seededFrom(source, taken);
    ASSERT_TRUE(taken);
    Disk later{Disk::text("[s]\nk=0\n")};
    ProfileRecall::Answer a = seeded.answer(kFile, later.reader());
    ASSERT_TRUE(a.file);
    EXPECT_EQ(std::string_view(a.file->text()), text);
    EXPECT_EQ(valueOf(seeded.answer("/profiles/absent.ini", later.reader())), "(no file)");
    EXPECT_EQ(later.reads, 0);
}

TEST(ProfileRecall, KeptTextsUpToTheLimitAreTakenAndOneByteMoreIsNot) {
    auto exportOfSize = [](std::size_t size) {
        ProfileRecall probe(Rule::FirstRead);
        Disk empty{Disk::text("")};
        probe.answer(kFile, empty.reader());
        // The export of an empty text is pure overhead for this path, so a text of size - overhead
        // brings the whole export to exactly size bytes.
        const std::size_t overhead = probe.exportTexts()->size();
        ProfileRecall recall(Rule::FirstRead);
        Disk disk{Disk::text(std::string(size - overhead, ';'))};
        return std::pair{recall.answer(kFile, disk.reader()).refused, recall.exportTexts()};
    };
    auto [refusedAtLimit, atLimit] = exportOfSize(kKeptProfilesLimit);
    EXPECT_FALSE(refusedAtLimit);
    ASSERT_TRUE(atLimit);
    EXPECT_EQ(atLimit->size(), kKeptProfilesLimit);
    EXPECT_TRUE(ProfileRecall(Rule::FirstRead).seed(*atLimit));
    EXPECT_TRUE(exportOfSize(kKeptProfilesLimit + 1).first);
    std::string over(*atLimit);
    over.insert(over.size() - 1, ";");
    EXPECT_FALSE(ProfileRecall(Rule::FirstRead).seed(over));
}

TEST(ProfileRecall, ASeedIsTakenOnlyWholeWellFormedAndBeforeAnyRead) {
    ProfileRecall source(Rule::FirstRead);
    Disk disk, none{Disk::absent()};
    source.answer(kFile, disk.reader());
    source.answer("/profiles/absent.ini", none.reader());
    const std::string good(*source.exportTexts());
    // Every cut inside an entry; a cut between entries is a shorter export.
    const std::size_t markEnd = good.find('\n') + 1;
    for (std::size_t cut = 0; cut < good.size(); ++cut) {
        ProfileRecall recall(Rule::FirstRead);
        // The absent file's entry comes first, although it was read second. It takes 4 bytes, the
        // 20 of its path, 1 for file or none and 4 for the text length, 29 in all, so just the
        // cuts at markEnd and markEnd + 29 fall between entries.
        const bool entryBoundary = cut == markEnd || cut == markEnd + 4 + std::string("/profiles/absent.ini").size() + 1 + 4;
        EXPECT_EQ(recall.seed(good.substr(0, cut)), entryBoundary) << "cut at " << cut;
    }
    std::vector<std::string> bad = {good + "x", "x" + good, good};
    bad.back()[markEnd + 4 + std::string("/profiles/absent.ini").size()] = 2;  // neither file nor none
    std::string noneWithText = good;
    // An entry that says there is no file may not claim any text.
    noneWithText[markEnd + 4 + std::string("/profiles/absent.ini").size() + 1] = 1;  // a length of 1
    bad.push_back(noneWithText);
    // Holds everything after the mark, both entries in fact, so the joined text below is well
    // formed and wrong only in repeating its paths.
    const std::string firstEntry = good.substr(markEnd);
    bad.push_back(good + firstEntry);  // the same file twice
    for (const std::string& b : bad) EXPECT_FALSE(ProfileRecall(Rule::FirstRead).seed(b));

    ProfileRecall readAlready(Rule::FirstRead);
    readAlready.answer(kFile, disk.reader());
    // After a first answer a seed could contradict what the task has already been told.
    EXPECT_FALSE(readAlready.seed(good));
}

}  // namespace

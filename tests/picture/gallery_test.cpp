// The gallery made as the job makes every picture: one result a cell, the
// job's bound on pieces and its deadline heeded as a text's are.

#include <gtest/gtest.h>

#include <chrono>

#include "picture/gallery.h"
#include "picture/job.h"
#include "plugin/exports.h"

namespace {

// Builds one valid gallery job and runs it through MakePicture three ways: as it stands, with a
// bound on pieces too low for it, and with a deadline already past. Each test starts from a fresh
// copy and sets just the fields it is about, so a change to the defaults here reaches all three.
CPictureJob GalleryJob() {
  CPictureJob job;
  job.bGallery = true;
  job.sText = "Envelope";
  job.sFont = "Sans Bold 40";
  job.format = EFormat::svg;
  return job;
}

TEST(GalleryJob, RunsEveryCellAndNamesItsStrings) {
  const CPicture picture = MakePicture(GalleryJob(), pathtest);
  ASSERT_TRUE(picture.Made()) << picture.sReason;
  // The loop indexes GalleryParameters() by the cell's number, so a difference in size has to end
  // the test here.
  ASSERT_EQ(picture.cells.size(), GalleryParameters().size());
  for (std::size_t i = 0; i < picture.cells.size(); ++i) {
    EXPECT_EQ(picture.cells[i].sParameters, GalleryParameters()[i]);
    EXPECT_EQ(picture.cells[i].nResult, PATHTEST_RESULT_OK) << picture.cells[i].sParameters;
  }
  EXPECT_NE(picture.sBytes.find("<title>The effects on Envelope</title>"), std::string::npos);
  EXPECT_NE(picture.sBytes.find(GalleryParameters().back() + "</desc>"), std::string::npos);
  EXPECT_EQ(picture.sBytes.find(" params="), std::string::npos) << "the gallery's record holds no one string";
}

TEST(GalleryJob, HeedsTheJobsBoundOnPieces) {
  CPictureJob job = GalleryJob();
  job.subdivision = {ESubdivision::uniform, 0.5};
  job.dMaxPieces = 1000;
  const CPicture picture = MakePicture(job, pathtest);
  EXPECT_EQ(picture.refusal, ERefusal::request);
  EXPECT_NE(picture.sReason.find("pieces"), std::string::npos) << picture.sReason;
}

TEST(GalleryJob, IsAbandonedPastItsDeadline) {
  CPictureJob job = GalleryJob();
  // A second in the past, the deadline has run out before MakePicture starts, and the outcome does
  // not hang on the machine's speed.
  job.deadline = CRunDeadline{std::chrono::steady_clock::now() - std::chrono::seconds(1), nullptr};
  const CPicture picture = MakePicture(job, pathtest);
  EXPECT_TRUE(picture.bAbandoned);
  EXPECT_TRUE(picture.sBytes.empty());
}

}  // namespace

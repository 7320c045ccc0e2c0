#include "VXListChunks.h"

#include <cstring>

#include "VXQuickfix.h"

void TVXListChunk::Clear() {
  Speculated = false;
  Guess.clear();
  End.clear();
  Lines = 0;
  Records.clear();
  Names.clear();
  Arena.clear();
  Fulls.clear();
  FirstNumber = 1;
  Out.clear();
}

void LastLines(const TVXListChunk& C, size_t Max, std::string& To) {
  size_t From = C.Bytes.size() > Max ? C.Bytes.size() - Max : 0;
  if (From > 0 || !C.StartsLine) {
    size_t Break = C.Bytes.find('\n', From > 0 ? From - 1 : 0);
    From = Break == std::string::npos || Break + 1 >= C.Bytes.size() ? C.Bytes.size() : Break + 1;
  }
  To.assign(C.Bytes, From, std::string::npos);
}

void FormatList(TVXListChunk& C) {
  size_t Size = 0;
  for (const TVXListRecord& R : C.Records)
    if (R.Shown) Size += ListHeadMax(C.Fulls[R.Name].size()) + R.TailSize;
  C.Out.resize(Size);
  char* To = &C.Out[0];
  size_t N = C.FirstNumber;
  for (const TVXListRecord& R : C.Records) {
    if (!R.Shown) continue;
    To = PutListHead(To, N++, C.Fulls[R.Name]);
    std::memcpy(To, C.Arena.data() + R.TailAt, R.TailSize);
    To += R.TailSize;
  }
  C.Out.resize(static_cast<size_t>(To - C.Out.data()));
}

TVXListReader::TVXListReader(TVXListTextConverter Convert)
    : Convert_(Convert),
      Reader_([this](const TVXToolLocation& Loc) { Found(Loc); },
              [this](uint64_t Line, const std::string& Text) { Noted(Line, Text); }) {}

void TVXListReader::Speculate(TVXListChunk& C, const std::string& Base) {
  C.Clear();
  To_ = nullptr;
  if (!Reader_.LoadState(Base)) return;  // not a context: C stays to be read in order
  Reader_.Feed(C.WarmUp.data(), C.WarmUp.size());
  C.Guess = Reader_.SaveContext();
  Go(C);
  C.End = Reader_.SaveContext();
  C.Speculated = true;
}

template <typename TRead>
void TVXListReader::Into(TVXListChunk& C, TRead Read) {
  To_ = &C;
  NameIndex_.clear();
  LineBase_ = Reader_.Lines();
  Read();
  C.Lines = Reader_.Lines() - LineBase_;
  C.Utf8 = Reader_.Utf8();
  To_ = nullptr;
}

void TVXListReader::Go(TVXListChunk& C) {
  Into(C, [&] { Reader_.Feed(C.Bytes.data(), C.Bytes.size()); });
}

void TVXListReader::Finish(TVXListChunk& C) {
  Into(C, [&] { Reader_.Finish(); });
}

void TVXListReader::Found(const TVXToolLocation& Loc) {
  if (!To_) return;
  TVXListChunk& C = *To_;
  TVXListRecord R;
  auto Name = NameIndex_.try_emplace(Loc.FileName, static_cast<uint32_t>(C.Names.size()));
  if (Name.second) C.Names.push_back(Loc.FileName);
  R.Name = Name.first->second;
  R.Line = Loc.Line;
  R.Column = Loc.Column;
  R.Kind = Loc.Kind;
  R.Format = Loc.Format;
  R.TextSize = static_cast<uint32_t>(Loc.Text.size());
  // The text is kept once: at the end of its list line, unless the list
  // shows it converted.
  std::string_view Shown = Loc.Text;
  bool Converted = Convert_ && Reader_.Utf8() && Convert_(Loc.Text, Shown_);
  if (Converted) {
    Shown = Shown_;
    R.TextAt = static_cast<uint32_t>(C.Arena.size());
    C.Arena += Loc.Text;
  }
  size_t At = C.Arena.size(), Max = ListTailMax(Shown.size());
  char Line[512];
  if (Max <= sizeof Line) {
    C.Arena.append(Line, static_cast<size_t>(PutListTail(Line, Loc, Shown) - Line));
  } else {
    C.Arena.resize(At + Max);
    char* End = PutListTail(&C.Arena[At], Loc, Shown);
    C.Arena.resize(static_cast<size_t>(End - C.Arena.data()));
  }
  R.TailAt = static_cast<uint32_t>(At);
  R.TailSize = static_cast<uint32_t>(C.Arena.size() - At);
  if (!Converted) R.TextAt = R.TailAt + R.TailSize - 2 - R.TextSize;  // before the line break
  C.Records.push_back(R);
}

void TVXListReader::Noted(uint64_t Line, const std::string& Text) {
  if (!To_) return;
  TVXListChunk& C = *To_;
  TVXListRecord R;
  R.Note = true;
  R.Line = static_cast<int32_t>(Line - LineBase_);
  R.TextAt = static_cast<uint32_t>(C.Arena.size());
  R.TextSize = static_cast<uint32_t>(Text.size());
  C.Arena += Text;
  C.Records.push_back(R);
}

TVXListJoin::TVXListJoin(TVXListTextConverter Convert)
    : Reader_(Convert), Context_(Reader_.Context()) {}

void TVXListJoin::Take(TVXListChunk& C) {
  if (Head_.size() < 2) Head_.append(C.Bytes, 0, 2 - Head_.size());
  bool Utf16 = Head_ == "\xFF\xFE" || Head_ == "\xFE\xFF";
  bool Good = C.Speculated && !Utf16 && Head_.size() == 2 && AtLine_ && C.StartsLine &&
              C.Guess == Context_ && Reader_.Load(C.End);
  if (!Good) {
    if (C.Speculated) ++ReadAgain_;
    C.Clear();
    Reader_.Go(C);
  }
  AtLine_ = C.EndsLine;
  if (AtLine_) Context_ = Good ? C.End : Reader_.Context();
}

void TVXListJoin::Finish(TVXListChunk& C) {
  C.Clear();
  Reader_.Finish(C);
}

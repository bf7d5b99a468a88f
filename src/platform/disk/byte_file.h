// A file read as a stream of bytes, with a position that can be moved.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>


namespace vorna {

class Disk;
class OpenedFile;

// What a record reader needs of its input; a file here, a byte string in tests.
class ByteSource {
 public:
  virtual std::uint64_t length() const = 0;
  virtual std::uint64_t position() const = 0;
  // Reads up to `size` bytes at the position; gives how many were obtained.
  virtual std::size_t read(std::uint8_t* out, std::size_t size) = 0;
  // Moves forward by up to `count` bytes, never past the end; gives how far.
  virtual std::uint64_t skip(std::uint64_t count) = 0;
  // Moves back by up to `count` bytes, never before the start.
  virtual void stepBack(std::uint64_t count) = 0;

 protected:
  ~ByteSource() = default;
};

class ByteFile final : public ByteSource {
 public:
  ByteFile();
  ~ByteFile();

  // An open or a read that fails for a reason DOS has no answer for is told
  // through the disk; a read that failed gives the bytes obtained before it.
  bool open(const Disk& disk, std::string_view dosPath);
  void close();
  std::uint64_t length() const override { return length_; }
  std::uint64_t position() const override { return position_; }
  std::size_t read(std::uint8_t* out, std::size_t size) override;
  std::uint64_t skip(std::uint64_t count) override;
  void stepBack(std::uint64_t count) override;

 private:
  bool loadWindow();

  std::unique_ptr<OpenedFile> file_;
  std::unique_ptr<char[]> window_;
  std::uint64_t windowStart_ = 0;
  std::size_t windowSize_ = 0;
  std::uint64_t position_ = 0;
  std::uint64_t length_ = 0;
};

}  // namespace vorna

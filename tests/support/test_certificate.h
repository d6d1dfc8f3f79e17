// A throwaway self-signed certificate for TLS tests, made fresh in memory so
// no key ever lives in the repository.
#pragma once

#include <string>

namespace testsupport {

struct TestCertificate {
  std::string certPem;  // X.509, valid from an hour ago for a day
  std::string keyPem;   // its P-256 private key (PKCS#8)
};

// A certificate for "localhost" and 127.0.0.1 (both as subject alternative
// names, so a client verifying the host name accepts either), signed by its
// own key. Throws std::runtime_error when OpenSSL fails.
TestCertificate MakeSelfSignedCertificate();

}  // namespace testsupport

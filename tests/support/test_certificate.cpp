/*
 * Builds a self-signed certificate with OpenSSL and returns it and its key as PEM text. The
 * OpenSSL objects sit in unique_ptrs and the steps go through Check, so a failure throws and frees
 * what was made so far. Signing comes last because the signature covers the fields and extensions.
 */
#include "support/test_certificate.h"

#include <memory>
#include <stdexcept>

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

namespace testsupport {
namespace {

template <class T, void (*Free)(T*)>
struct Deleter {
  void operator()(T* p) const { Free(p); }
};
using KeyPtr = std::unique_ptr<EVP_PKEY, Deleter<EVP_PKEY, EVP_PKEY_free>>;
using CertPtr = std::unique_ptr<X509, Deleter<X509, X509_free>>;
using ExtPtr = std::unique_ptr<X509_EXTENSION, Deleter<X509_EXTENSION, X509_EXTENSION_free>>;

void Check(bool ok, const char* step) {
  if (!ok) throw std::runtime_error(std::string("test certificate: ") + step + " failed");
}

template <class Write>
std::string ToPem(Write write) {
  std::unique_ptr<BIO, Deleter<BIO, BIO_free_all>> bio(BIO_new(BIO_s_mem()));
  Check(bio && write(bio.get()) == 1, "PEM output");
  char* data = nullptr;
  long size = BIO_get_mem_data(bio.get(), &data);
  // data points into the BIO's own buffer, so the bytes are copied before bio is freed on return.
  return std::string(data, static_cast<std::size_t>(size));
}

void AddExtension(X509* cert, int nid, const char* value) {
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  // The certificate is its own issuer, hence cert in both places.
  X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
  ExtPtr ext(X509V3_EXT_conf_nid(nullptr, &ctx, nid, value));
  // X509_add_ext stores a copy, so ext still frees its own object; -1 appends.
  Check(ext && X509_add_ext(cert, ext.get(), -1) == 1, "extension");
}

}  // namespace

TestCertificate MakeSelfSignedCertificate() {
  KeyPtr key(EVP_EC_gen("P-256"));
  Check(key != nullptr, "key generation");

  CertPtr cert(X509_new());
  Check(cert != nullptr, "certificate");
  // The version field counts from zero: 2 means X.509 v3, which extensions need.
  Check(X509_set_version(cert.get(), 2) == 1, "version");
  Check(ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), 1) == 1, "serial");
  Check(X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600) != nullptr, "validity");
  Check(X509_gmtime_adj(X509_getm_notAfter(cert.get()), 24 * 3600) != nullptr, "validity");
  Check(X509_set_pubkey(cert.get(), key.get()) == 1, "public key");
  // Points into cert, which keeps ownership: the entry added below changes the certificate
  // directly.
  X509_NAME* name = X509_get_subject_name(cert.get());
  Check(X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("localhost"), -1,
                                   -1, 0) == 1,
        "subject");
  Check(X509_set_issuer_name(cert.get(), name) == 1, "issuer");
  AddExtension(cert.get(), NID_basic_constraints, "critical,CA:TRUE");
  AddExtension(cert.get(), NID_subject_alt_name, "DNS:localhost,IP:127.0.0.1");
  // Returns the signature's length on success, hence > 0 and not == 1.
  Check(X509_sign(cert.get(), key.get(), EVP_sha256()) > 0, "signing");

  TestCertificate out;
  out.certPem = ToPem([&](BIO* bio) { return PEM_write_bio_X509(bio, cert.get()); });
  out.keyPem = ToPem([&](BIO* bio) {
    return PEM_write_bio_PrivateKey(bio, key.get(), nullptr, nullptr, 0, nullptr, nullptr);
  });
  return out;
}

}  // namespace testsupport

# Generates, once per build tree, a private CA and a server certificate for
# 127.0.0.1/localhost that ovik-sandbox serves and the client trusts.
find_program(OPENSSL_EXECUTABLE openssl REQUIRED)

set(OVIK_CERT_DIR "${CMAKE_BINARY_DIR}/sandbox-certs")
set(OVIK_SANDBOX_CA_CERT "${OVIK_CERT_DIR}/ca.pem")
set(OVIK_SANDBOX_CA_KEY "${OVIK_CERT_DIR}/ca.key")
set(OVIK_SANDBOX_CERT "${OVIK_CERT_DIR}/server.pem")
set(OVIK_SANDBOX_KEY "${OVIK_CERT_DIR}/server.key")

function(_ovik_openssl)
    execute_process(COMMAND ${OPENSSL_EXECUTABLE} ${ARGN}
        WORKING_DIRECTORY "${OVIK_CERT_DIR}"
        RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "openssl ${ARGN} failed: ${err}")
    endif()
endfunction()

if(NOT EXISTS "${OVIK_SANDBOX_CERT}" OR NOT EXISTS "${OVIK_SANDBOX_CA_CERT}")
    file(MAKE_DIRECTORY "${OVIK_CERT_DIR}")
    file(WRITE "${OVIK_CERT_DIR}/server.ext"
        "basicConstraints=CA:FALSE\n"
        "keyUsage=digitalSignature,keyEncipherment\n"
        "extendedKeyUsage=serverAuth\n"
        "subjectAltName=DNS:localhost,IP:127.0.0.1\n")
    _ovik_openssl(req -x509 -newkey rsa:2048 -nodes -sha256 -days 3650
        -subj "/CN=OvikClient Sandbox CA" -keyout ca.key -out ca.pem
        -addext "basicConstraints=critical,CA:TRUE"
        -addext "keyUsage=critical,keyCertSign,cRLSign")
    _ovik_openssl(req -newkey rsa:2048 -nodes -sha256 -subj "/CN=localhost"
        -keyout server.key -out server.csr)
    _ovik_openssl(x509 -req -in server.csr -CA ca.pem -CAkey ca.key -CAcreateserial
        -days 3650 -sha256 -extfile server.ext -out server.pem)
    message(STATUS "Generated sandbox certificates in ${OVIK_CERT_DIR}")
endif()

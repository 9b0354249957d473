# Whether a source file can be compiled inside a namespace of its own in a batch of files
# (cmake/FileBatches.cmake): read at configure time to plan the batches, and again by
# cmake/WriteFileBatch.cmake when a batch is written, so an edit that makes a file unfit is
# caught before it is compiled wrongly.
#
# A file fits when everything it declares outside its anonymous namespaces stays right once
# it sits in a namespace `qf_file_N`:
# - no preprocessor directive but #include of headers (an #if around includes would be lost
#   when the batch hoists them), and no header of the X window system, whose macros would
#   reach the files before it once hoisted; a macro only after the includes and undefined
#   again in the file (else it would reach the files after it);
# - no named namespace, no `extern`, no explicit specialization (they must name the
#   enclosing namespace);
# - no function or operator defined outside an anonymous namespace but the game's code
#   entries (`vtl_...`), and those only where ENTRIES is true: the batch defines each of
#   them globally as a call of the file's own, so the file must not name its own entry
#   anywhere else (a call or an address would reach the file's own, not the global one).
# Code entries and other definitions are looked for on lines that start in column 0, as
# the house format writes every declaration at namespace scope; an anonymous namespace runs
# from `namespace {` to its `} // namespace`.

# Sets `out_reason` to why the file does not fit (empty when it fits), `out_entries` to the
# code entries it defines (as "void:NAME" or "RValue:NAME") and `out_includes` to the
# headers it includes, in order (a quoted one found beside the file by its full path).
function(qf_file_scope_check path entries out_reason out_entries out_includes)
  file(READ "${path}" text)
  get_filename_component(dir "${path}" DIRECTORY)
  # Lists split at ";" (not inside brackets): neither may stay in the text.
  string(REPLACE ";" "<s>" text "${text}")
  string(REPLACE "[" "<l>" text "${text}")
  string(REPLACE "]" "<r>" text "${text}")
  set(reason "")
  set(found_entries "")
  set(includes "")
  set(defines FALSE)

  string(REGEX MATCHALL "\n[ \t]*#[ \t]*[a-z]+[^\n]*" directives "\n${text}")
  foreach(line IN LISTS directives)
    string(STRIP "${line}" line)
    if(line MATCHES "^#[ \t]*include[ \t]*([<\"][^>\"]+[>\"])")
      set(name "${CMAKE_MATCH_1}")
      if(defines)
        set(reason "it includes ${name} after defining a macro (the include is hoisted above it)")
        break()
      endif()
      if(NOT name MATCHES "^<[A-Za-z0-9_/]+>$" AND NOT name MATCHES "\\.(h|hh|hpp|hxx)[>\"]$")
        set(reason "it includes ${name}, which is not a header")
        break()
      endif()
      # The X window system's headers define macros named like ordinary words (None, Bool,
      # Status), which would reach every file of the batch once the header is hoisted.
      if(name MATCHES "^<(X11/|SDL_syswm\\.h>)")
        set(reason "it includes ${name}, whose macros would reach the other files")
        break()
      endif()
      if(name MATCHES "^\"(.*)\"$")
        set(beside "${dir}/${CMAKE_MATCH_1}")
        if(EXISTS "${beside}")
          get_filename_component(full "${beside}" ABSOLUTE)
          set(name "\"${full}\"")
        endif()
      endif()
      list(APPEND includes "${name}")
    elseif(line MATCHES "^#[ \t]*define[ \t]+([A-Za-z_][A-Za-z0-9_]*)")
      # A macro the file undefines again stays its own.
      set(macro "${CMAKE_MATCH_1}")
      if(NOT text MATCHES "\n[ \t]*#[ \t]*undef[ \t]+${macro}[^A-Za-z0-9_]")
        set(reason "it has the directive `${line}` and does not undefine the macro again")
        break()
      endif()
      set(defines TRUE)
    elseif(line MATCHES "^#[ \t]*undef[ \t]")
    else()
      set(reason "it has the directive `${line}`")
      break()
    endif()
  endforeach()

  if(reason STREQUAL "")
    string(REGEX MATCHALL "\n[^ \t\n][^\n]*" lines "\n${text}")
    set(anonymous 0)
    foreach(line IN LISTS lines)
      string(SUBSTRING "${line}" 1 -1 line)
      if(line MATCHES "^namespace[ \t]*{")
        math(EXPR anonymous "${anonymous} + 1")
      elseif(line MATCHES "^namespace[ \t]+[A-Za-z_][A-Za-z0-9_]*[ \t]*=")
        # A namespace alias is the file's own.
      elseif(line MATCHES "^namespace[ \t]")
        set(reason "it opens the named namespace in `${line}`")
      elseif(line MATCHES "^} // namespace")
        if(anonymous GREATER 0)
          math(EXPR anonymous "${anonymous} - 1")
        endif()
      elseif(line MATCHES "^extern[ \t]")
        set(reason "it declares `${line}`")
      elseif(line MATCHES "^template[ \t]*<>")
        set(reason "it specializes a template: `${line}`")
      elseif(line MATCHES "^(void|RValue\\*)[ \t]+(vtl_[A-Za-z0-9_]+)[ \t]*\\(")
        # A code entry, anywhere in the file.
        set(kind "${CMAKE_MATCH_1}")
        set(name "${CMAKE_MATCH_2}")
        if(NOT entries)
          set(reason "it defines the code entry ${name}")
        elseif(NOT line MATCHES "{" AND line MATCHES "\\)[ \t]*<s>")
          # A declaration: an entry defined on one line has its body on it.
          set(reason "it declares the code entry ${name} again")
        else()
          if(kind STREQUAL "RValue*")
            set(kind "RValue")
          endif()
          list(APPEND found_entries "${kind}:${name}")
        endif()
      elseif(anonymous GREATER 0)
        # Inside an anonymous namespace everything is the file's own.
      elseif(line MATCHES "^(static|const|constexpr|using|typedef|class|struct|enum|union)[ \t]"
             OR line MATCHES "^(TEST|TEST_F|TEST_P|TYPED_TEST|TYPED_TEST_P|TYPED_TEST_SUITE|INSTANTIATE_TEST_SUITE_P|INSTANTIATE_TYPED_TEST_SUITE_P|REGISTER_TYPED_TEST_SUITE_P)[ \t]*\\("
             OR line MATCHES "^(}|//|/\\*|\\*)")
        # File-local by the language (static, const), a type, a test, a comment or a close.
      elseif(line MATCHES "operator")
        set(reason "it defines an operator outside its anonymous namespace: `${line}`")
      elseif(line MATCHES "^([^(=]*)\\(")
        set(reason "it defines something outside its anonymous namespace: `${line}`")
      endif()
      if(NOT reason STREQUAL "")
        break()
      endif()
    endforeach()
  endif()

  # Inside the namespace the file's own entry is not the global one: a call of it would
  # find both (argument-dependent lookup, CInstance being a global class), and its address
  # would differ from the one the code table and the tests' watches hold. A file that
  # names its own entry beyond its definition stays out of the namespaces.
  if(reason STREQUAL "")
    foreach(entry IN LISTS found_entries)
      string(REGEX REPLACE "^[^:]*:" "" name "${entry}")
      string(REGEX MATCHALL "[^A-Za-z0-9_]${name}[^A-Za-z0-9_]" uses "${text}")
      list(LENGTH uses count)
      if(count GREATER 1)
        set(reason "it names its own code entry ${name}")
        break()
      endif()
    endforeach()
  endif()

  foreach(token s l r)
    set(replacement ";")
    if(token STREQUAL "l")
      set(replacement "[")
    elseif(token STREQUAL "r")
      set(replacement "]")
    endif()
    string(REPLACE "<${token}>" "${replacement}" reason "${reason}")
  endforeach()
  set(${out_reason} "${reason}" PARENT_SCOPE)
  set(${out_entries} "${found_entries}" PARENT_SCOPE)
  set(${out_includes} "${includes}" PARENT_SCOPE)
endfunction()

# The names of the functions a file or header defines or declares on lines that start in
# column 0 (in a header: the global functions it declares).
function(qf_file_scope_functions path out)
  get_property(known GLOBAL PROPERTY "qf_file_scope_functions:${path}" SET)
  if(known)
    get_property(names GLOBAL PROPERTY "qf_file_scope_functions:${path}")
    set(${out} "${names}" PARENT_SCOPE)
    return()
  endif()
  file(READ "${path}" text)
  string(REPLACE ";" "<s>" text "${text}")
  string(REPLACE "[" "<l>" text "${text}")
  string(REPLACE "]" "<r>" text "${text}")
  string(REGEX MATCHALL "\n[A-Za-z_][^\n(=]*[ *&]+[A-Za-z_][A-Za-z0-9_]*[ \t]*\\(" heads "\n${text}")
  set(names "")
  foreach(head IN LISTS heads)
    if(head MATCHES "^\n(return|using|class|struct|enum|typedef)[ \t]")
      continue()
    endif()
    string(REGEX MATCH "([A-Za-z_][A-Za-z0-9_]*)[ \t]*\\($" name "${head}")
    list(APPEND names "${CMAKE_MATCH_1}")
  endforeach()
  list(REMOVE_DUPLICATES names)
  set_property(GLOBAL PROPERTY "qf_file_scope_functions:${path}" "${names}")
  set(${out} "${names}" PARENT_SCOPE)
endfunction()

# The project's own headers a file includes, directly or through each other: quoted
# includes found beside the including file or under one of `roots` (vtl.h aside: every
# game file includes it).
function(qf_file_scope_headers path roots out)
  set(found "")
  set(pending "${path}")
  while(pending)
    list(POP_FRONT pending current)
    get_filename_component(dir "${current}" DIRECTORY)
    file(STRINGS "${current}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line IN LISTS lines)
      if(NOT line MATCHES "\"([^\"]+)\"" OR CMAKE_MATCH_1 STREQUAL "vtl.h")
        continue()
      endif()
      set(name "${CMAKE_MATCH_1}")
      foreach(base IN LISTS dir roots)
        if(EXISTS "${base}/${name}")
          get_filename_component(header "${base}/${name}" ABSOLUTE)
          if(NOT header IN_LIST found)
            list(APPEND found "${header}")
            list(APPEND pending "${header}")
          endif()
          break()
        endif()
      endforeach()
    endforeach()
  endwhile()
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

# What a file brings into a batch and what it fears there: `out_offers` the global
# functions its project headers declare, `out_locals` the functions it defines itself and
# does not get from those headers. Two files cannot share a batch when one's locals meet
# the other's offers: the hoisted header's function would be found by argument-dependent
# lookup beside the file's own (an ambiguous call, or a silently better match).
function(qf_file_scope_exposure path roots out_offers out_locals)
  # Planning asks again for each file a newcomer could share a batch with: answer from
  # what was found the first time.
  get_property(known GLOBAL PROPERTY "qf_file_scope_offers:${path}" SET)
  if(known)
    get_property(offers GLOBAL PROPERTY "qf_file_scope_offers:${path}")
    get_property(locals GLOBAL PROPERTY "qf_file_scope_locals:${path}")
    set(${out_offers} "${offers}" PARENT_SCOPE)
    set(${out_locals} "${locals}" PARENT_SCOPE)
    return()
  endif()
  qf_file_scope_headers("${path}" "${roots}" headers)
  set(offers "")
  foreach(header IN LISTS headers)
    qf_file_scope_functions("${header}" names)
    list(APPEND offers ${names})
  endforeach()
  list(REMOVE_DUPLICATES offers)
  qf_file_scope_functions("${path}" locals)
  if(offers)
    list(REMOVE_ITEM locals ${offers})
  endif()
  set_property(GLOBAL PROPERTY "qf_file_scope_offers:${path}" "${offers}")
  set_property(GLOBAL PROPERTY "qf_file_scope_locals:${path}" "${locals}")
  set(${out_offers} "${offers}" PARENT_SCOPE)
  set(${out_locals} "${locals}" PARENT_SCOPE)
endfunction()

# The first name of `a` that is also in `b`, in `out` (empty when none is).
function(qf_file_scope_meet a b out)
  foreach(name IN LISTS a)
    if(name IN_LIST b)
      set(${out} "${name}" PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${out} "" PARENT_SCOPE)
endfunction()

# Sets `out` to TRUE when `includes` (as qf_file_scope_check gives them) bring the C
# library's maths functions into the global namespace, where they outbid the kit's
# built-ins of the same names (`floor`) for a double argument.
function(qf_file_batch_brings_math includes out)
  set(math FALSE)
  foreach(include IN LISTS includes)
    if(include STREQUAL "<cmath>" OR include STREQUAL "<math.h>")
      set(math TRUE)
    endif()
  endforeach()
  set(${out} ${math} PARENT_SCOPE)
endfunction()

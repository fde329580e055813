# JUCE 7.0.5's VST3 wrapper reads the size of its private data from the end of a saved state and subtracts it
# unchecked: a damaged or hostile state makes the size wrap and the wrapper read far outside the block. The build
# compiles a copy of the installed wrapper in which a size that does not fit, with the marker and both size fields,
# counts as no private data, so the whole block goes to the plug-in's own parser.

get_target_property (vst3_client_sources juce_audio_plugin_client_VST3 INTERFACE_SOURCES)
set (vst3_client_unit "")
foreach (source IN LISTS vst3_client_sources)
    if (source MATCHES "/juce_audio_plugin_client/juce_audio_plugin_client_VST3\\.cpp$")
        set (vst3_client_unit "${source}")
    endif()
endforeach()
if (NOT vst3_client_unit)
    message (FATAL_ERROR "JUCE's VST3 wrapper unit juce_audio_plugin_client_VST3.cpp was not found among the sources "
                         "of juce_audio_plugin_client_VST3; the VST3 state fix cannot be applied.")
endif()
get_filename_component (vst3_client_dir "${vst3_client_unit}" DIRECTORY)
set (vst3_wrapper_original "${vst3_client_dir}/VST3/juce_VST3_Wrapper.cpp")

set (vst3_unchecked_step [=[
                privateDataSize = ByteOrder::swapIfBigEndian (privateDataSize);
                size -= privateDataSize + jucePrivDataIdentifierSize + sizeof (uint64);

                if (privateDataSize > 0)
                    setJucePrivateStateInformation (buffer + size, static_cast<int> (privateDataSize));

                size -= sizeof (uint64);
]=])
set (vst3_bounded_step [=[
                privateDataSize = ByteOrder::swapIfBigEndian (privateDataSize);
                const auto framing = jucePrivDataIdentifierSize + 2 * sizeof (uint64);

                if (size >= framing && privateDataSize <= size - framing)
                {
                    size -= privateDataSize + jucePrivDataIdentifierSize + sizeof (uint64);

                    if (privateDataSize > 0)
                        setJucePrivateStateInformation (buffer + size, static_cast<int> (privateDataSize));

                    size -= sizeof (uint64);
                }
]=])

file (READ "${vst3_wrapper_original}" vst3_wrapper)
string (FIND "${vst3_wrapper}" "${vst3_unchecked_step}" at)
if (at EQUAL -1)
    message (FATAL_ERROR "${vst3_wrapper_original} does not hold the private-data step of "
                         "JuceVST3Component::setStateInformation that this build bounds (see ${CMAKE_CURRENT_LIST_FILE}). "
                         "JUCE has changed: check whether the fault is mended there, then update or drop the fix.")
endif()
string (REPLACE "${vst3_unchecked_step}" "${vst3_bounded_step}" vst3_wrapper "${vst3_wrapper}")

# The copy keeps the original's relative includes working by searching its directory for quoted includes.
set (vst3_wrapper_fixed "${CMAKE_BINARY_DIR}/juce-fixed/juce_VST3_Wrapper.cpp")
file (WRITE "${CMAKE_BINARY_DIR}/juce-fixed/juce_VST3_Wrapper.cpp.new" "${vst3_wrapper}")
configure_file ("${CMAKE_BINARY_DIR}/juce-fixed/juce_VST3_Wrapper.cpp.new" "${vst3_wrapper_fixed}" COPYONLY)
set_property (DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${vst3_wrapper_original}")
set_source_files_properties ("${vst3_wrapper_fixed}" DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}"
    PROPERTIES COMPILE_OPTIONS "-iquote;${vst3_client_dir}/VST3")

set (vst3_fixed_sources "")
foreach (source IN LISTS vst3_client_sources)
    if (source STREQUAL vst3_client_unit)
        list (APPEND vst3_fixed_sources "${vst3_wrapper_fixed}")
    else()
        list (APPEND vst3_fixed_sources "${source}")
    endif()
endforeach()
set_property (TARGET juce_audio_plugin_client_VST3 PROPERTY INTERFACE_SOURCES "${vst3_fixed_sources}")

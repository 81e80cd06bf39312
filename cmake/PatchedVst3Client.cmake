# The framework's VST3 client (juce_audio_plugin_client_VST3.cpp), compiled from a copy of its
# wrapper (VST3/juce_VST3_Wrapper.cpp) with one fault mended; the framework itself stays as Debian
# ships it, and no copy of it is kept in this repository.
#
# The fault: before a state reaches the processor, the wrapper looks for its private-data trailer
# at the end (a 64-bit zero, the private data, its size as 64 bits, then "JUCEPrivateData") and
# subtracts the declared size from the state's size without checking that it fits. A crafted size
# wraps around, and the processor is handed a size past the end of the state's buffer. Mended: a
# declared size that does not fit inside the state means the state has no trailer, and the whole
# state goes to the processor, as for any state without one.
#
# The replacement is exact: configure stops, naming the file, when the framework's text is not
# the one below (say, a newer framework), so that the mend is never silently lost.

# The text in the wrapper's JuceVST3Component::setStateInformation, after the trailer's identifier
# has been found at the end of the state ...
set(calderine_vst3_wrapper_old_text [==[
                privateDataSize = ByteOrder::swapIfBigEndian (privateDataSize);
                size -= privateDataSize + jucePrivDataIdentifierSize + sizeof (uint64);

                if (privateDataSize > 0)
                    setJucePrivateStateInformation (buffer + size, static_cast<int> (privateDataSize));

                size -= sizeof (uint64);
]==])

# ... and what replaces it. The trailer is the private data between two 64-bit words (a zero
# before it, its size after it) and the identifier.
set(calderine_vst3_wrapper_new_text [==[
                privateDataSize = ByteOrder::swapIfBigEndian (privateDataSize);

                // A declared size that does not fit inside the state is not a trailer: the whole
                // state goes to the processor.
                const auto trailerOverhead = (uint64) (jucePrivDataIdentifierSize + 2 * sizeof (uint64));

                if (size >= trailerOverhead && privateDataSize <= size - trailerOverhead)
                {
                    size -= privateDataSize + jucePrivDataIdentifierSize + sizeof (uint64);

                    if (privateDataSize > 0)
                        setJucePrivateStateInformation (buffer + size, static_cast<int> (privateDataSize));

                    size -= sizeof (uint64);
                }
]==])

# Makes the patched copies in this folder's build tree and swaps the client's source for its copy
# in the framework's VST3 client target, for every plug-in target that links it. Call it from the
# folder that creates the plug-in: the copy's compile options are set there.
function(calderine_compile_patched_vst3_client)
    get_target_property(modules_dir juce::juce_audio_plugin_client INTERFACE_JUCE_MODULE_PATH)
    set(client_source ${modules_dir}/juce_audio_plugin_client/juce_audio_plugin_client_VST3.cpp)
    set(wrapper_source ${modules_dir}/juce_audio_plugin_client/VST3/juce_VST3_Wrapper.cpp)
    set(patched_dir ${CMAKE_CURRENT_BINARY_DIR}/patched_vst3_client)

    # Debian's copy has CRLF line ends; the copy and the texts above have LF ones.
    file(READ ${wrapper_source} wrapper_text)
    string(REPLACE "\r\n" "\n" wrapper_text "${wrapper_text}")
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${wrapper_source})
    set(old_text "${calderine_vst3_wrapper_old_text}")

    # The old text must occur exactly once.
    string(REPLACE "${old_text}" "" without_old_text "${wrapper_text}")
    string(LENGTH "${wrapper_text}" wrapper_length)
    string(LENGTH "${without_old_text}" without_length)
    string(LENGTH "${old_text}" old_length)
    math(EXPR occurrences "(${wrapper_length} - ${without_length}) / ${old_length}")
    if(NOT occurrences EQUAL 1)
        message(FATAL_ERROR "${wrapper_source}: the text this build patches (where "
            "JuceVST3Component::setStateInformation takes the private-data trailer off the state) "
            "occurs ${occurrences} times, not once. "
            "This is not the framework's text the patch was written for (Debian's JUCE 7.0.5): "
            "check the wrapper and update cmake/PatchedVst3Client.cmake.")
    endif()
    string(REPLACE "${old_text}" "${calderine_vst3_wrapper_new_text}" patched_text "${wrapper_text}")

    # Written only when it changes, so that a new configure does not rebuild the client.
    file(WRITE ${patched_dir}/VST3/juce_VST3_Wrapper.cpp.new "${patched_text}")
    file(COPY_FILE ${patched_dir}/VST3/juce_VST3_Wrapper.cpp.new ${patched_dir}/VST3/juce_VST3_Wrapper.cpp
        ONLY_IF_DIFFERENT)
    file(REMOVE ${patched_dir}/VST3/juce_VST3_Wrapper.cpp.new)

    # The client source as shipped: its #include "VST3/juce_VST3_Wrapper.cpp" finds the patched
    # copy beside it. The wrapper's own includes of the module's other files ("../utility/...")
    # are looked up from the original's folder.
    configure_file(${client_source} ${patched_dir}/juce_audio_plugin_client_VST3.cpp COPYONLY)
    set_source_files_properties(${patched_dir}/juce_audio_plugin_client_VST3.cpp PROPERTIES
        COMPILE_OPTIONS "-iquote;${modules_dir}/juce_audio_plugin_client/VST3")

    get_target_property(client_target juce::juce_audio_plugin_client_VST3 ALIASED_TARGET)
    get_target_property(client_sources ${client_target} INTERFACE_SOURCES)
    list(FIND client_sources ${client_source} at)
    if(at EQUAL -1)
        message(FATAL_ERROR "${client_source} is not among the sources of ${client_target}: "
            "cmake/PatchedVst3Client.cmake cannot swap in its patched copy")
    endif()
    list(REMOVE_AT client_sources ${at})
    list(INSERT client_sources ${at} ${patched_dir}/juce_audio_plugin_client_VST3.cpp)
    set_target_properties(${client_target} PROPERTIES INTERFACE_SOURCES "${client_sources}")
endfunction()

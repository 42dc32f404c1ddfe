# The example site configuration that is installed: what wrenfeld-site
# init makes, with the paths of a site in /home/you/news.
#   cmake -DSITE=.../wrenfeld-site -DWORK=dir -DOUT=dir -P example_site.cmake
set(root /home/you/news)
file(REMOVE_RECURSE "${WORK}")
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env EDITOR=vi VISUAL= "${SITE}" init "${WORK}" --node yournode
          --domain your.domain.example --neighbour yourfeed --user you --name "Your Name"
          --groups comp.misc,news.announce.newusers
  RESULT_VARIABLE failed OUTPUT_QUIET)
if(failed)
  message(FATAL_ERROR "wrenfeld-site init could not make the example site")
endif()
file(MAKE_DIRECTORY "${OUT}")
foreach(file uupc.rc personal.rc env.sh news/active news/ng)
  file(READ "${WORK}/${file}" text)
  string(REPLACE "${WORK}" "${root}" text "${text}")
  get_filename_component(name "${file}" NAME)
  file(WRITE "${OUT}/${name}" "${text}")
endforeach()
file(REMOVE_RECURSE "${WORK}")

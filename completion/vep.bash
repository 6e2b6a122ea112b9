# bash completion for vep and vep-preview. The option names come from each
# program's own --help, so they are never out of date.

_vep() {
  local cur prev words cword split
  _init_completion -s -n : || return

  case $prev in
    --drive-a | --drive-b | --logo | --config | --catalog)
      _filedir
      return
      ;;
    --stock)
      # The names hold blanks: one a line, each offered as the shell quotes it.
      local IFS=$'\n' name names
      names=$("$1" --stock=list 2>/dev/null | sed 's/  .*//')
      COMPREPLY=()
      for name in $(compgen -W "list"$'\n'"$names" -- "$(dequote "$cur")"); do
        COMPREPLY+=("$(printf '%q' "$name")")
      done
      return
      ;;
    --format)
      COMPREPLY=($(compgen -W 'text csv json' -- "$cur"))
      return
      ;;
    --printer)
      if [[ $cur == lp:* ]]; then
        COMPREPLY=($(compgen -P lp: -W "$(lpstat -e 2>/dev/null)" -- "${cur#lp:}"))
      elif [[ $cur == png:* ]]; then
        local IFS=$'\n'
        COMPREPLY=($(compgen -d -P png: -- "${cur#png:}"))
      elif [[ $cur == pdf:* ]]; then
        local IFS=$'\n'
        COMPREPLY=($(compgen -f -P pdf: -- "${cur#pdf:}"))
      else
        _filedir
        COMPREPLY+=($(compgen -W 'lp: png: pdf:' -- "$cur"))
        [[ ${#COMPREPLY[@]} -eq 1 && ${COMPREPLY[0]} == *: ]] && compopt -o nospace
      fi
      __ltrim_colon_completions "$cur"
      return
      ;;
    --sound)
      COMPREPLY=($(compgen -W 'auto off' -- "$cur"))
      return
      ;;
    --fit)
      COMPREPLY=($(compgen -W 'shrink grow each none' -- "$cur"))
      return
      ;;
    --survey)
      COMPREPLY=($(compgen -W 'A B' -- "$cur"))
      return
      ;;
    --catalog-format)
      COMPREPLY=($(compgen -W 'csv json jsonl' -- "$cur"))
      return
      ;;
    --catalog | --files-from)
      _filedir
      return
      ;;
    --size)
      COMPREPLY=($(compgen -W '1 2 3 4' -- "$cur"))
      return
      ;;
    --style)
      COMPREPLY=($(compgen -W '1 2 3 4 5 6' -- "$cur"))
      return
      ;;
    --copies | --printer-timeout | --find | --help | -h | --version | -V)
      return
      ;;
  esac
  $split && return

  if [[ $cur == -* ]]; then
    COMPREPLY=($(compgen -W '$(_parse_help "$1")' -- "$cur"))
    [[ ${COMPREPLY-} == *= ]] && compopt -o nospace
    return
  fi
  _filedir
}
complete -F _vep vep

_vep_preview() {
  local cur prev words cword split
  _init_completion -s || return

  case $prev in
    --printer)
      COMPREPLY=($(compgen -W 'fx lq' -- "$cur"))
      return
      ;;
    --output)
      _filedir -d
      return
      ;;
    --pdf)
      _filedir pdf
      return
      ;;
    --fit)
      COMPREPLY=($(compgen -W 'shrink grow each none' -- "$cur"))
      return
      ;;
    --dpi | --help | -h | --version | -V)
      return
      ;;
  esac
  $split && return

  if [[ $cur == -* ]]; then
    COMPREPLY=($(compgen -W '$(_parse_help "$1")' -- "$cur"))
    [[ ${COMPREPLY-} == *= ]] && compopt -o nospace
    return
  fi
  _filedir
}
complete -F _vep_preview vep-preview

// maxon::Delegate: a callable of a fixed signature that owns a copy of what it calls (a
// lambda with its captures, a function object or a function pointer); ValueReceiver, the
// delegate the host calls once per value it hands out.
//
// The capture is kept in storage of its own, handled through a storage handler: a function
// that copies, moves and destroys the capture and tells its size. A delegate made from a
// callable alone gets the handler that the callable's own copy, move and destructor make; a
// caller may give its own handler instead, for a capture whose copies it handles itself. The
// stand-in's decisions (the host leaves them to its implementation):
// - the storage holds exactly the number of bytes that the handler's SIZE mode reports, on the
//   free store, so a handler that reports too few bytes is caught by the address sanitizer;
// - making a delegate copies the callable into the storage (COPY); copying a delegate copies
//   the capture into new storage (COPY); moving a delegate moves the capture into new storage
//   (MOVE) and then destroys the source (DESTRUCT), as a delegate with inline storage does;
//   destroying a delegate destroys the capture (DESTRUCT).
#pragma once

#include <new>
#include <type_traits>
#include <utility>

#include "c4d_core.h"

namespace maxon
{
// What a storage handler is asked to do.
enum class DELEGATE_STORAGE_MODE
{
	COPY,      // construct a copy of the capture at source in the raw storage at target
	MOVE,      // construct the capture at target from the one at source, which may be moved from
	DESTRUCT,  // destroy the capture at target (source is nullptr)
	SIZE       // return the capture's size in bytes (target and source are nullptr)
};
// Returns the size for SIZE and 0 for the other modes.
using DelegateStorageHandler = Int (*)(DELEGATE_STORAGE_MODE mode, void* target, void* source);

template <typename SIGNATURE>
class Delegate;

template <typename R, typename... ARGS>
class Delegate<R(ARGS...)>
{
public:
	// An empty delegate: calling it returns a NullptrError (R must be a Result then).
	Delegate() = default;

	// From a callable; its capture is handled by its own copy, move and destructor.
	template <typename FN, typename = std::enable_if_t<!std::is_same_v<std::decay_t<FN>, Delegate> &&
	                                                   std::is_invocable_v<std::decay_t<FN>&, ARGS...>>>
	Delegate(const FN& fn)  // NOLINT: a lambda converts to a delegate, as in the host
		: Delegate(fn, &OwnStorage<std::decay_t<FN>>)
	{
	}

	// From a callable whose capture `storage` handles (see DELEGATE_STORAGE_MODE).
	template <typename FN, typename = std::enable_if_t<std::is_invocable_v<std::decay_t<FN>&, ARGS...>>>
	Delegate(const FN& fn, DelegateStorageHandler storage)
	{
		using F = std::decay_t<FN>;
		static_assert(alignof(F) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__, "capture too strictly aligned");
		_handler = storage;
		_invoke = &Invoke<F>;
		_capture = NewStorage();
		_handler(DELEGATE_STORAGE_MODE::COPY, _capture, const_cast<F*>(&fn));
	}

	Delegate(const Delegate& other) { CopyFrom(other); }
	Delegate(Delegate&& other) noexcept { MoveFrom(other); }
	Delegate& operator=(const Delegate& other)
	{
		if (this != &other)
		{
			Release();
			CopyFrom(other);
		}
		return *this;
	}
	Delegate& operator=(Delegate&& other) noexcept
	{
		if (this != &other)
		{
			Release();
			MoveFrom(other);
		}
		return *this;
	}
	~Delegate() { Release(); }

	Bool IsEmpty() const { return _invoke == nullptr; }
	Bool IsPopulated() const { return _invoke != nullptr; }

	R operator()(ARGS... args) const
	{
		if (_invoke == nullptr)
		{
			if constexpr (std::is_constructible_v<R, Error>)
				return NullptrError(MAXON_SOURCE_LOCATION, "call of an empty delegate"_s);
			else
				return R();
		}
		return _invoke(_capture, std::forward<ARGS>(args)...);
	}

private:
	template <typename F>
	static Int OwnStorage(DELEGATE_STORAGE_MODE mode, void* target, void* source)
	{
		static_assert(std::is_copy_constructible_v<F>, "a delegate's callable must be copyable");
		switch (mode)
		{
			case DELEGATE_STORAGE_MODE::COPY:
				new (target) F(*static_cast<const F*>(source));
				return 0;
			case DELEGATE_STORAGE_MODE::MOVE:
				new (target) F(std::move(*static_cast<F*>(source)));
				return 0;
			case DELEGATE_STORAGE_MODE::DESTRUCT:
				static_cast<F*>(target)->~F();
				return 0;
			case DELEGATE_STORAGE_MODE::SIZE:
				return static_cast<Int>(sizeof(F));
		}
		return 0;
	}

	template <typename F>
	static R Invoke(void* capture, ARGS... args)
	{
		F& fn = *static_cast<F*>(capture);
		if constexpr (std::is_void_v<std::invoke_result_t<F&, ARGS...>>)
		{
			fn(std::forward<ARGS>(args)...);
			return R();
		}
		else
		{
			return R(fn(std::forward<ARGS>(args)...));
		}
	}

	void* NewStorage() const
	{
		const Int size = _handler(DELEGATE_STORAGE_MODE::SIZE, nullptr, nullptr);
		// At least one byte, so that even an empty capture has an address of its own.
		return ::operator new(static_cast<std::size_t>(size > 0 ? size : 1));
	}

	void CopyFrom(const Delegate& other)
	{
		if (other._invoke == nullptr)
			return;
		_handler = other._handler;
		_invoke = other._invoke;
		_capture = NewStorage();
		_handler(DELEGATE_STORAGE_MODE::COPY, _capture, other._capture);
	}

	void MoveFrom(Delegate& other)
	{
		if (other._invoke == nullptr)
			return;
		_handler = other._handler;
		_invoke = other._invoke;
		_capture = NewStorage();
		_handler(DELEGATE_STORAGE_MODE::MOVE, _capture, other._capture);
		other.Release();
	}

	void Release()
	{
		if (_capture != nullptr)
		{
			_handler(DELEGATE_STORAGE_MODE::DESTRUCT, _capture, nullptr);
			::operator delete(_capture);
		}
		_capture = nullptr;
		_invoke = nullptr;
		_handler = nullptr;
	}

	DelegateStorageHandler _handler = nullptr;
	R (*_invoke)(void*, ARGS...) = nullptr;
	void* _capture = nullptr;
};

// The callback of a search or a listing: called once per value; it returns true to go on,
// false to stop, or an error, which ends the search with that error.
template <typename... T>
using ValueReceiver = Delegate<Result<Bool>(T...)>;
}  // namespace maxon
